// Every text the wave recorder shows, and the media control strings it sends.
#pragma once

#include <array>
#include <string_view>

namespace voicerec {

inline constexpr std::string_view kRecorderTitle = "WAV R/P v1.0.03b - Quibbly suite";
// The version line of the alerts box, with the maker's credit.
inline constexpr std::string_view kVersionLine = "WAV R/P v1.0.03b - Quibbly suite recorder";

// Controls.
inline constexpr std::string_view kDefaultFolder = "c:\\download";
inline constexpr std::string_view kDefaultFileName = "mywave.wav";
inline constexpr std::string_view kFolderTip = "Default wave directory";
inline constexpr std::string_view kFileNameTip = "Default wave file name";
inline constexpr std::string_view kRecWavButton = "RecWav";
inline constexpr std::string_view kRecWavTip = "Record a Wave";
inline constexpr std::string_view kEndRecButton = "EndRec";
inline constexpr std::string_view kEndRecTip = "Stop Recording";
inline constexpr std::string_view kPlayButton = "Play";
inline constexpr std::string_view kPlayTip = "Play the wave";
inline constexpr std::string_view kStopButton = "Stop";
inline constexpr std::string_view kStopWaveTip = "Stop Wave from Playing";
inline constexpr std::string_view kStatusTip = "Some system alerts will appear here";

// Status bar.
inline constexpr std::string_view kRecorderReady = "Wave Recorder ready to operate...";
inline constexpr std::string_view kSecondsIntoRecording = " Seconds into Recording";
inline constexpr std::string_view kPlayCancelled = "Operation Cancelled";

// Alerts.
inline constexpr std::string_view kRecorderStartedAt = "Started at: ";
inline constexpr std::string_view kRecorderStartedOn = " on ";
inline constexpr std::string_view kClickRecWav = "Click RecWav to capture audio to \r\n";
inline constexpr std::string_view kClickEndRec = "\r\n\r\nClick EndRec to stop recording.";
inline constexpr std::string_view kRecordingStarted =
    "Recording has Started....\r\n.....................";
inline constexpr std::string_view kRecordedFor = "You recorded for ";
inline constexpr std::string_view kSeconds = " Seconds";
inline constexpr std::string_view kFinished = "Finished - You many now\r\nPlay ";

// The file dialog of Play.
inline constexpr std::string_view kBrowserTitle = "Voicerec File Browser";
// Pairs of name and pattern, each ended by a NUL, and a NUL after the last (the literal's own
// terminator ends the list).
inline constexpr char kWaveFilters[] = "Wave Files\0*.WAV\0Any Files\0*.*\0";

// Files.
inline constexpr std::string_view kTempWave = "temp.wav";

// The media control strings of one recording, in the order they are sent.
inline constexpr std::array<std::string_view, 5> kMciStartRecording = {
    "open new Type waveaudio Alias capture",
    "set capture bitspersample 8",
    "set capture samplespersec 11025",
    "set capture channels 1",
    "record capture",
};
inline constexpr std::string_view kMciStopRecording = "stop capture";
inline constexpr std::array<std::string_view, 2> kMciEndRecording = {
    "save capture temp.wav",
    "close capture",
};

}  // namespace voicerec
