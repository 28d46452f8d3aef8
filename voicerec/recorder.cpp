// The wave recorder's procedures: start-up alerts, a recording through the media control
// strings with its one-second loop, saving to the target, and playing.
#include "voicerec/recorder.h"

#include <utility>

#include "common/files.h"
#include "common/text.h"
#include "voicerec/texts.h"

using namespace voicerec;

std::string RecordingHint(std::string_view folder, std::string_view file_name) {
    std::string hint(kClickRecWav);
    hint += folder;
    hint += '\\';
    hint += file_name;
    hint += kClickEndRec;
    return hint;
}

std::string RecordingTarget(std::string_view folder, std::string_view file_name) {
    return TrimSpaces(folder) + files::kPathSeparator + TrimSpaces(file_name);
}

std::string FolderOfFile(std::string_view path) {
    // The dialog gives a Windows path; "/" separates as well there.
    const size_t separator = path.find_last_of("\\/");
    return std::string(path.substr(0, separator == std::string_view::npos ? 0 : separator));
}

Recorder::Recorder(RecorderView& view, MciPort& mci, Clock& clock, std::string program_folder)
    : view_(view),
      mci_(mci),
      clock_(clock),
      program_folder_(std::move(program_folder)),
      last_play_folder_(program_folder_) {}

void Recorder::Start() {
    const LocalTime now = clock_.Now();
    std::string started(kRecorderStartedAt);
    started += clock_.TimeText(now);
    started += kRecorderStartedOn;
    started += clock_.DateText(now);
    view_.AppendAlert(started);
    view_.AppendAlert(kVersionLine);
    view_.AppendAlert(RecordingHint(view_.FolderText(), view_.FileNameText()));
    view_.ShowStatus(kRecorderReady);
}

void Recorder::RecWav() {
    // A second click would open the "capture" alias twice; the running recording goes on.
    if (recording_) return;
    recording_ = true;
    view_.Beep(kRecBeepHz, kRecBeepMs);
    view_.AppendAlert(kRecordingStarted);
    stop_ = false;
    seconds_ = 0;
    view_.ShowStatus("");
    for (std::string_view command : kMciStartRecording) mci_.Send(command);
    for (int tick = 0; tick < kMaxRecordingTicks; ++tick) {
        clock_.SleepMs(kRecordingTickMs);
        ++seconds_;
        view_.ShowStatus(std::to_string(seconds_) + std::string(kSecondsIntoRecording));
        if (stop_) break;
    }
    mci_.Send(kMciStopRecording);
    clock_.SleepMs(kCaptureSettleMs);
    for (std::string_view command : kMciEndRecording) mci_.Send(command);
    view_.ShowStatus("");
    view_.AppendAlert(std::string(kRecordedFor) + std::to_string(seconds_) +
                      std::string(kSeconds));
    SaveRecording();
    recording_ = false;
}

void Recorder::SaveRecording() {
    const std::string folder = view_.FolderText();
    const std::string file_name = view_.FileNameText();
    const std::string target = RecordingTarget(folder, file_name);
    // An existing target is replaced without asking.
    if (files::IsFile(target)) files::Remove(target);
    files::Rename(program_folder_ + std::string(kTempWave), target);
    // The recording lands in the current folder, which need not be the program's.
    const std::string stray =
        TrimSpaces(folder) + files::kPathSeparator + std::string(kTempWave);
    if (files::IsFile(stray)) files::Rename(stray, target);
    view_.AppendAlert(std::string(kFinished) + file_name);
}

void Recorder::EndRec() {
    stop_ = true;
    view_.Beep(kEndRecBeepHz, kEndRecBeepMs);
}

void Recorder::Play() {
    const std::optional<std::string> chosen = view_.ChooseWaveFile(last_play_folder_);
    if (!chosen) {
        view_.ShowStatus(kPlayCancelled);
        return;
    }
    last_play_folder_ = FolderOfFile(*chosen);
    view_.SetFolderText(last_play_folder_);
    view_.PlayWave(*chosen);
}

void Recorder::Stop() { view_.PlaySilence(); }
