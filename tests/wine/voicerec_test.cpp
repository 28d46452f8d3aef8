// The wave recorder's real exe under Wine with a clocked null sound source: recordings of a few
// seconds saved to the target (the second replacing the first, the program still running after
// both), and a cancelled Play.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

// The exact main-window title; each wait also passes the recorder's process id, so only this
// test's copy can match it.
constexpr char kTitle[] = "WAV R/P v1.0.03b - Quibbly suite";
constexpr DWORD kWaitMs = 20000;
constexpr int kAlertsId = 101;
constexpr int kFolderId = 102;
constexpr int kFileNameId = 103;
constexpr int kStatusBarId = 108;
// One byte per sample for 8-bit mono, so bytes per second equal the sample rate; ExpectRecording
// uses it for the header's byte-rate field and for the expected data length.
constexpr uint32_t kBytesPerSecond = 11025;  // 8-bit mono at 11025 Hz
// The canonical RIFF/WAVE header with one fmt chunk: 12 bytes of RIFF header, 24 of fmt chunk and
// 8 of data chunk header.
constexpr size_t kWaveHeaderBytes = 44;

// Assembles four bytes starting at `at`, lowest byte first; e.g. 0x11 0x2B 0x00 0x00 gives 0x2B11
// = 11025. The cast through unsigned char keeps bytes above 0x7F from sign-extending into the
// higher bits.
uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}
// Reads four bytes and keeps the low two, so it too needs `at` + 4 bytes present; the highest use,
// offset 34, reads up to byte 37, inside the 44-byte header.
uint16_t Le16(const std::string& bytes, size_t at) { return static_cast<uint16_t>(Le32(bytes, at)); }

class VoicerecTest : public ::testing::Test {
protected:
    // Every test gets a fresh recorder started from its own temporary folder, which is also its
    // working directory, with its main window and status bar found; a failed ASSERT here skips the
    // test body.
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("voicerec.exe").c_str(),
                              (folder_ / "voicerec.exe").c_str(), FALSE));
        ASSERT_TRUE(recorder_.Start(folder_ / "voicerec.exe", "", folder_.path()));
        window_ = driver::WaitWindow(kTitle, kWaitMs, recorder_.pid());
        ASSERT_NE(window_, nullptr);
        status_ = driver::FindChildById(window_, kStatusBarId);
        ASSERT_NE(status_, nullptr);
    }

    // Only a copy that is still running and got a window is closed, and a normal close must end
    // with exit code 0.
    void TearDown() override {
        if (window_ && recorder_.Running()) {
            EXPECT_EQ(driver::CloseAndWait(window_, kWaitMs), 0u);
        }
    }

    std::string Alerts() {
        return driver::GetText(driver::FindChildById(window_, kAlertsId)).value_or("");
    }

    // RecWav, EndRec once the status shows `seconds`; the seconds the recorder reports.
    int Record(int seconds) {
        // Only text appended after this point is searched, so the finished line of an earlier
        // recording in the same run cannot satisfy the wait for this one.
        const size_t alerts_before = Alerts().size();
        EXPECT_TRUE(driver::Click(driver::FindChildByCaption(window_, "RecWav"),
                                  driver::Delivery::kPost));
        // The status bar's pane 0 counting up is the cue to stop; e.g. Record(3) waits for "3
        // Seconds into Recording" before clicking EndRec.
        EXPECT_TRUE(driver::WaitStatusText(
            status_, 0, std::to_string(seconds) + " Seconds into Recording", kWaitMs));
        EXPECT_TRUE(driver::Click(driver::FindChildByCaption(window_, "EndRec"),
                                  driver::Delivery::kPost));
        std::string added;
        // The appended text must contain the finished message, matched character for character as
        // the program writes it, naming clip.wav.
        EXPECT_TRUE(driver::WaitUntil(
            [&] {
                added = Alerts().substr(alerts_before);
                return added.find("Finished - You many now\r\nPlay clip.wav\r\n") !=
                       std::string::npos;
            },
            kWaitMs));
        const std::string said = "You recorded for ";
        const size_t at = added.find(said);
        EXPECT_NE(at, std::string::npos) << added;
        // atoi reads the digits after the phrase and stops at the first non-digit, so "You
        // recorded for 3 ..." gives 3; a missing phrase gives -1, which then also fails the size
        // check in ExpectRecording.
        return at == std::string::npos ? -1 : std::atoi(added.c_str() + at + said.size());
    }

    // A PCM wave of 8-bit mono 11025 Hz whose data is `seconds` long, give or take the half
    // second the device takes to start and stop.
    static void ExpectRecording(const std::string& wave, int seconds) {
        // Checking the size first keeps every fixed-offset read below inside the string.
        ASSERT_GE(wave.size(), kWaveHeaderBytes);
        EXPECT_EQ(wave.substr(0, 4), "RIFF");
        EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le16(wave, 20), 1u);   // PCM
        EXPECT_EQ(Le16(wave, 22), 1u);   // channels
        EXPECT_EQ(Le32(wave, 24), kBytesPerSecond);
        EXPECT_EQ(Le16(wave, 34), 8u);   // bits per sample
        // Header plus data; e.g. 3 seconds expects 44 + 3 × 11025 = 33119 bytes, and any size
        // within 5512.5 bytes of that passes.
        const double expected = kWaveHeaderBytes + static_cast<double>(seconds) * kBytesPerSecond;
        EXPECT_NEAR(static_cast<double>(wave.size()), expected, kBytesPerSecond / 2.0)
            << "recorded for " << seconds << " s";
    }

    wine_support::TempFolder folder_;
    driver::Process recorder_;
    HWND window_ = nullptr;
    HWND status_ = nullptr;
};

TEST_F(VoicerecTest, RecordingsOfAFewSecondsReplaceTheTargetAndTheProgramRunsOn) {
    const std::string alerts = Alerts();
    EXPECT_EQ(alerts.rfind("Started at: ", 0), 0u) << alerts;
    EXPECT_NE(alerts.find("Click RecWav to capture audio to \r\nc:\\download\\mywave.wav\r\n\r\n"
                          "Click EndRec to stop recording.\r\n"),
              std::string::npos)
        << alerts;
    EXPECT_EQ(driver::StatusText(status_), "Wave Recorder ready to operate...");

    std::string folder = folder_.path();
    // The folder field gets the temporary path without its last character; the recording is then
    // looked for as clip.wav directly in folder_.
    folder.pop_back();
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kFolderId), folder));
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kFileNameId), "clip.wav"));

    // After saving, no temp.wav may remain beside the target.
    const int first = Record(3);
    ExpectRecording(wine_support::ReadFileBytes(folder_ / "clip.wav"), first);
    EXPECT_FALSE(wine_support::FileExists(folder_ / "temp.wav"));

    // A second recording replaces the first without asking, from the same running program.
    const int second = Record(1);
    ExpectRecording(wine_support::ReadFileBytes(folder_ / "clip.wav"), second);
    EXPECT_FALSE(wine_support::FileExists(folder_ / "temp.wav"));
    EXPECT_TRUE(recorder_.Running());
    EXPECT_NE(driver::FindTopWindow(kTitle, recorder_.pid()), nullptr);
    const std::string shot = wine_support::ScreenshotPath("voicerec.png");
    if (!shot.empty()) driver::SaveScreenshot(window_, shot);
}

TEST_F(VoicerecTest, CancelledPlaySaysSo) {
    // Posted, so the click returns while the program's file browser is open; pressing Cancel must
    // put "Operation Cancelled" into pane 0 of the status bar.
    ASSERT_TRUE(driver::Click(driver::FindChildByCaption(window_, "Play"), driver::Delivery::kPost));
    HWND dialog = driver::WaitMessageBox(recorder_.pid(), kWaitMs, "Voicerec File Browser");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(driver::PressBoxButton(dialog, "Cancel"));
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "Operation Cancelled", kWaitMs));
}

}  // namespace
