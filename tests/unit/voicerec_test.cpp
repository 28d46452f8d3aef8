// The wave recorder's procedures with a recording view, a recording media port and a clock
// whose pauses stand for the user's seconds.
#include "voicerec/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "fakes/fake_clock.h"
#include "fakes/temp_folder.h"

namespace {

// Stands in for the recorder's window. Every alert, status, beep and playback is appended in call
// order, and the folder, file name and dialog answer are read from fields that a test can set
// beforehand.
struct RecordingView final : RecorderView {
    void AppendAlert(std::string_view text) override { alerts.emplace_back(text); }
    void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
    void Beep(uint32_t frequency, uint32_t ms) override { beeps.push_back({frequency, ms}); }
    std::string FolderText() override { return folder; }
    std::string FileNameText() override { return file_name; }
    void SetFolderText(const std::string& text) override { folder = text; }
    // Logs the folder the dialog opened at and answers with `chosen`, which stays empty (a
    // cancelled dialog) until a test sets it.
    std::optional<std::string> ChooseWaveFile(const std::string& start) override {
        dialog_folders.push_back(start);
        return chosen;
    }
    void PlayWave(const std::string& path) override { played.push_back(path); }
    // Silence is logged as a marker among the played paths, so a test can see that Stop played it
    // after a file.
    void PlaySilence() override { played.push_back("<silence>"); }

    std::vector<std::string> alerts, statuses, played, dialog_folders;
    std::vector<std::pair<uint32_t, uint32_t>> beeps;
    // These defaults are replaced in SetUp by the temp folder; only the first test puts this text
    // back.
    std::string folder = "c:\\download";
    std::string file_name = "mywave.wav";
    std::optional<std::string> chosen;
};

// The media port writes the recording where "save" would put it.
struct RecordingMci final : MciPort {
    // Logs every command in order. The save command also writes a small file at `save_to`, so the
    // recorder finds a temp.wav to move onto its target.
    void Send(std::string_view command) override {
        commands.emplace_back(command);
        // Only this exact command text writes the file, and only once `save_to` is set.
        if (command == "save capture temp.wav" && !save_to.empty()) {
            files::Write(save_to, "RIFF recording");
        }
    }
    std::vector<std::string> commands;
    std::string save_to;
};

// Each pause of the recording loop is one second of the user's; `on_pause` acts in it as the
// window's messages would.
class UserClock final : public Clock {
public:
    // Time and its texts come from FakeClock unchanged, so alerts show its fixed date and time.
    uint64_t NowMs() override { return base.NowMs(); }
    LocalTime Now() override { return base.Now(); }
    std::string DateText(const LocalTime& when) override { return base.DateText(when); }
    std::string TimeText(const LocalTime& when) override { return base.TimeText(when); }
    // After each sleep, `on_pause` gets the count of sleeps so far, starting at 1, so a handler
    // can act at the n-th second of a recording.
    void SleepMs(uint32_t ms) override {
        base.SleepMs(ms);
        if (on_pause) on_pause(static_cast<int>(base.sleeps.size()));
    }
    FakeClock base;
    std::function<void(int)> on_pause;
};

class VoicerecTest : public ::testing::Test {
protected:
    // The view's folder is the temp folder's path minus its final character. The Play test expects
    // the dialog to open at the full folder_.path() from this text.
    void SetUp() override {
        view_.folder = folder_.path().substr(0, folder_.path().size() - 1);
        // The save command therefore writes temp.wav into the temp folder, which the recording
        // test checks is gone again afterwards.
        mci_.save_to = folder_ / "temp.wav";
    }

    // RecWav, with EndRec clicked during pause number `stop_at`.
    void RecordFor(int stop_at) {
        // RecWav runs its one-second loop until EndRec is called from inside a pause, so RecordFor
        // returns only after the recording has finished.
        clock_.on_pause = [this, stop_at](int pause) {
            if (pause == stop_at) recorder_.EndRec();
        };
        recorder_.RecWav();
    }

    TempFolder folder_;
    RecordingView view_;
    RecordingMci mci_;
    UserClock clock_;
    // Declared last so that the folder, view, port and clock it refers to are constructed before
    // it and destroyed after it.
    Recorder recorder_{view_, mci_, clock_, folder_.path()};
};

TEST_F(VoicerecTest, StartWritesTheThreeAlertsAndTheReadyStatus) {
    // A fixed folder text makes the third alert's path predictable, instead of the temp folder's.
    view_.folder = "c:\\download";
    recorder_.Start();
    ASSERT_EQ(view_.alerts.size(), 3u);
    // The time and date come from FakeClock's fixed Now().
    EXPECT_EQ(view_.alerts[0], "Started at: 14:05:09 on 12/13/2026");
    EXPECT_FALSE(view_.alerts[1].empty());
    // The path in the instructions is the folder text, a backslash and the file name text.
    EXPECT_EQ(view_.alerts[2],
              "Click RecWav to capture audio to \r\nc:\\download\\mywave.wav\r\n\r\n"
              "Click EndRec to stop recording.");
    EXPECT_EQ(view_.statuses, std::vector<std::string>{"Wave Recorder ready to operate..."});
}

// EndRec in the fifth pause stops the loop after five one-second sleeps.
TEST_F(VoicerecTest, FiveSecondRecordingSendsTheCommandsInOrderAndSavesTheTarget) {
    RecordFor(5);

    // The device is opened, set to 8-bit, 11025 Hz mono, recorded, stopped, saved and closed, in
    // exactly this order.
    const std::vector<std::string> commands = {
        "open new Type waveaudio Alias capture",
        "set capture bitspersample 8",
        "set capture samplespersec 11025",
        "set capture channels 1",
        "record capture",
        "stop capture",
        "save capture temp.wav",
        "close capture",
    };
    EXPECT_EQ(mci_.commands, commands);
    // Five seconds, then the pause that lets the stopped device settle before it is closed.
    EXPECT_EQ(clock_.base.sleeps, (std::vector<uint32_t>{1000, 1000, 1000, 1000, 1000, 500}));
    // The status is cleared when recording starts, counts each second, and is cleared again at the
    // end.
    const std::vector<std::string> statuses = {
        "", "1 Seconds into Recording", "2 Seconds into Recording", "3 Seconds into Recording",
        "4 Seconds into Recording", "5 Seconds into Recording", ""};
    EXPECT_EQ(view_.statuses, statuses);
    const std::vector<std::string> alerts = {
        "Recording has Started....\r\n.....................",
        "You recorded for 5 Seconds",
        "Finished - You many now\r\nPlay mywave.wav",
    };
    EXPECT_EQ(view_.alerts, alerts);
    // Exactly two beeps, in this order, with these frequencies and lengths.
    EXPECT_EQ(view_.beeps, (std::vector<std::pair<uint32_t, uint32_t>>{{1200, 300}, {10, 100}}));
    // The saved temp.wav becomes the target, with its contents intact, and no temp.wav is left
    // behind.
    EXPECT_EQ(files::Read(folder_ / "mywave.wav"), "RIFF recording");
    EXPECT_FALSE(files::IsFile(folder_ / "temp.wav"));
    EXPECT_FALSE(recorder_.recording());
}

// An existing target is overwritten. Blanks around the folder and file name are dropped when
// building the path.
TEST_F(VoicerecTest, ExistingTargetIsReplacedAndFieldsAreTrimmed) {
    ASSERT_TRUE(files::Write(folder_ / "old.wav", "an older recording"));
    view_.folder = "  " + view_.folder + " ";
    view_.file_name = " old.wav  ";
    RecordFor(1);
    EXPECT_EQ(files::Read(folder_ / "old.wav"), "RIFF recording");
    // The final alert quotes the file name with its blanks as typed, not trimmed.
    EXPECT_EQ(view_.alerts.back(), "Finished - You many now\r\nPlay  old.wav  ");
}

// The nested RecWav in pause 2 sends no second open. The first recording keeps counting, so EndRec
// in pause 3 reports 3 seconds.
TEST_F(VoicerecTest, SecondRecWavDuringARecordingIsIgnored) {
    clock_.on_pause = [this](int pause) {
        if (pause == 2) recorder_.RecWav();
        if (pause == 3) recorder_.EndRec();
    };
    recorder_.RecWav();
    EXPECT_EQ(std::count(mci_.commands.begin(), mci_.commands.end(),
                         "open new Type waveaudio Alias capture"),
              1);
    EXPECT_EQ(view_.alerts[1], "You recorded for 3 Seconds");
}

// EndRec while idle sends no device command and writes no alert. A following recording still runs
// its full two seconds.
TEST_F(VoicerecTest, EndRecWhileIdleOnlyBeepsAndTheNextRecordingClearsTheFlag) {
    recorder_.EndRec();
    EXPECT_TRUE(mci_.commands.empty());
    EXPECT_TRUE(view_.alerts.empty());
    RecordFor(2);
    EXPECT_EQ(view_.alerts[1], "You recorded for 2 Seconds");
}

// A cancelled dialog sets only the status and plays nothing. A chosen file is played, and its
// directory becomes the folder text and the start of the next dialog.
TEST_F(VoicerecTest, PlayRemembersTheFolderAndCancelSaysSo) {
    recorder_.Play();
    EXPECT_EQ(view_.statuses, std::vector<std::string>{"Operation Cancelled"});
    EXPECT_TRUE(view_.played.empty());

    view_.chosen = std::string("C:\\waves\\hello.wav");
    recorder_.Play();
    EXPECT_EQ(view_.played, std::vector<std::string>{"C:\\waves\\hello.wav"});
    EXPECT_EQ(view_.folder, "C:\\waves");
    recorder_.Play();
    // The first two dialogs open at the temp folder: the first call was cancelled, and the second
    // started before the folder changed.
    EXPECT_EQ(view_.dialog_folders,
              (std::vector<std::string>{folder_.path(), folder_.path(), "C:\\waves"}));

    // Stop plays silence after the file.
    recorder_.Stop();
    EXPECT_EQ(view_.played.back(), "<silence>");
}

}  // namespace
