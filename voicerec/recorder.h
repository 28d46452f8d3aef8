// The wave recorder's procedures: start-up alerts, a recording through the media control
// strings with its one-second loop, saving to the target, and playing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"

// The recorder's window as the procedures see it.
class RecorderView {
public:
    virtual ~RecorderView() = default;

    // Appends `text` and CR LF to the alerts box's whole text.
    virtual void AppendAlert(std::string_view text) = 0;
    // Replaces the status bar's text.
    virtual void ShowStatus(std::string_view text) = 0;
    virtual void Beep(uint32_t frequency, uint32_t ms) = 0;
    // The folder and file-name fields as typed; the folder field can be replaced.
    virtual std::string FolderText() = 0;
    virtual std::string FileNameText() = 0;
    virtual void SetFolderText(const std::string& text) = 0;
    // The file dialog for a wave to play, opening in `folder`: the chosen file's full path, or
    // nothing when it was cancelled.
    virtual std::optional<std::string> ChooseWaveFile(const std::string& folder) = 0;
    // Plays a wave file without waiting; a new sound ends the one playing.
    virtual void PlayWave(const std::string& path) = 0;
    // Plays the short silent "null.wav", which ends a playing wave.
    virtual void PlaySilence() = 0;
};

// The media control interface: one command string, no answer wanted.
class MciPort {
public:
    virtual ~MciPort() = default;
    virtual void Send(std::string_view command) = 0;
};

inline constexpr uint32_t kRecBeepHz = 1200;
inline constexpr uint32_t kRecBeepMs = 300;
inline constexpr uint32_t kEndRecBeepHz = 10;
inline constexpr uint32_t kEndRecBeepMs = 100;
inline constexpr uint32_t kRecordingTickMs = 1000;
inline constexpr int kMaxRecordingTicks = 60001;
// Between "stop" and "close" of the capture device. Wine's wave-in thread still hands back its
// buffers for a moment after the stop; closing the device in that moment crashes the process
// (in waveInClose, three runs in four), while half a second later it never did in our runs.
inline constexpr uint32_t kCaptureSettleMs = 500;

class Recorder {
public:
    // `program_folder` ends in its separator; "temp.wav" is made there.
    Recorder(RecorderView& view, MciPort& mci, Clock& clock, std::string program_folder);

    // The start-up alerts and status.
    void Start();
    // Records until EndRec (or 60001 seconds), then saves to the target. The clock's pauses
    // let the window handle its messages, EndRec among them. Ignored while a recording runs.
    void RecWav();
    // Asks the running recording to end; it sees the flag within a second.
    void EndRec();
    // Ends a recording without the beep, for a window that is being closed.
    void RequestStop() { stop_ = true; }
    void Play();
    void Stop();

    bool recording() const { return recording_; }
    const std::string& last_play_folder() const { return last_play_folder_; }

private:
    void SaveRecording();

    RecorderView& view_;
    MciPort& mci_;
    Clock& clock_;
    const std::string program_folder_;
    std::string last_play_folder_;
    bool stop_ = false;
    bool recording_ = false;
    int seconds_ = 0;
};

// The "Click RecWav ..." alert for a folder and file name.
std::string RecordingHint(std::string_view folder, std::string_view file_name);

// Folder field + separator + file-name field, each without leading and trailing spaces.
std::string RecordingTarget(std::string_view folder, std::string_view file_name);

// The folder of a chosen file, without its last separator.
std::string FolderOfFile(std::string_view path);
