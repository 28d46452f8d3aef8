// The upgrade helper's swap over a real temporary folder, with a recording host.
#include "upgrade/upgrade_swap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "fakes/temp_folder.h"

namespace {

// Stands in for the upgrade host and records each call so a test can check it afterwards. Report
// and Start append their text, IsInUse logs every path it is asked about, and Pause adds to a
// running total and then runs the optional hook, which lets a test change the folder partway
// through the swap.
class RecordingHost final : public UpgradeHost {
public:
    void Report(const std::string& text) override { reports.push_back(text); }
    void Pause(uint32_t ms) override {
        paused_ms += ms;
        if (on_pause) on_pause();
    }
    // The answer comes from busy_polls. A negative count always answers busy. Otherwise the count
    // is tested and then lowered. With 3, the calls see 3, 2 and 1 and answer true, then see 0 and
    // answer false.
    bool IsInUse(const std::string& path) override {
        in_use_paths.push_back(path);
        if (busy_polls < 0) return true;
        return busy_polls-- > 0;
    }
    void Start(const std::string& command_line) override { starts.push_back(command_line); }

    std::vector<std::string> reports;
    std::vector<std::string> starts;
    std::vector<std::string> in_use_paths;
    uint32_t paused_ms = 0;
    int busy_polls = 0;  // how many looks find the program in use; -1 for ever
    // Runs inside every Pause, after the time has been added, so it fires each time the helper
    // waits.
    std::function<void()> on_pause;
};

// These texts must match the helper's reports exactly. A still-running program also gets
// kComplete.
constexpr char kComplete[] = "Upgrade is complete, click OK to continue!";
constexpr char kFailed[] = "Upgrade failed! Contact Support";
constexpr char kNoNew[] =
    "Upgrade failed! The new program quibbly.upg is missing or empty; the current quibbly.exe "
    "is kept.";

class UpgradeSwapTest : public ::testing::Test {
protected:
    // The expected restart command: the folder path with the upper-case program name joined
    // straight on, wrapped in double quotes.
    std::string Restart() const { return "\"" + dir.path() + "QUIBBLY.EXE\""; }
    // Returns an optional, so a missing file is not equal to any expected string.
    std::optional<std::string> Contents(const char* name) const { return files::Read(dir / name); }

    TempFolder dir;
    RecordingHost host;
};

// A full swap: the new contents replace quibbly.exe, neither the .upg nor the .old file is left,
// the program is restarted once, and the first in-use check is on quibbly.exe.
TEST_F(UpgradeSwapTest, NormalHandOver) {
    ASSERT_TRUE(files::Write(dir / "quibbly.exe", "old program"));
    ASSERT_TRUE(files::Write(dir / "quibbly.upg", "new program"));

    EXPECT_EQ(RunUpgrade(dir.path(), host), UpgradeResult::kSwapped);

    EXPECT_EQ(host.reports, std::vector<std::string>{kComplete});
    EXPECT_EQ(Contents("quibbly.exe"), "new program");
    EXPECT_FALSE(files::IsFile(dir / "quibbly.upg"));
    EXPECT_FALSE(files::IsFile(dir / "quibbly.old"));
    EXPECT_EQ(host.starts, std::vector<std::string>{Restart()});
    EXPECT_EQ(host.in_use_paths.front(), dir / "quibbly.exe");
}

// With no quibbly.exe the upgrade fails but leaves quibbly.upg as it was, and still asks for the
// restart.
TEST_F(UpgradeSwapTest, NoProgramInFolder) {
    ASSERT_TRUE(files::Write(dir / "quibbly.upg", "new program"));

    EXPECT_EQ(RunUpgrade(dir.path(), host), UpgradeResult::kNoProgram);

    EXPECT_EQ(host.reports, std::vector<std::string>{kFailed});
    EXPECT_FALSE(files::IsFile(dir / "quibbly.exe"));
    EXPECT_EQ(Contents("quibbly.upg"), "new program");
    EXPECT_EQ(host.starts, std::vector<std::string>{Restart()});
}

// The first pass has no quibbly.upg and the second has an empty one. Each pass gets a fresh host,
// so reports and starts do not carry over. The shared folder is rewritten at the start of each
// pass.
TEST_F(UpgradeSwapTest, MissingOrEmptyUpgradeKeepsProgram) {
    for (const bool empty_file : {false, true}) {
        SCOPED_TRACE(empty_file ? "empty quibbly.upg" : "no quibbly.upg");
        RecordingHost fresh;
        ASSERT_TRUE(files::Write(dir / "quibbly.exe", "old program"));
        if (empty_file) {
            ASSERT_TRUE(files::Write(dir / "quibbly.upg", ""));
        }

        EXPECT_EQ(RunUpgrade(dir.path(), fresh), UpgradeResult::kNoNewProgram);

        EXPECT_EQ(fresh.reports, std::vector<std::string>{kNoNew});
        EXPECT_EQ(Contents("quibbly.exe"), "old program");
        EXPECT_EQ(fresh.starts, std::vector<std::string>{Restart()});
    }
}

// A busy count of -1 keeps the program busy for the whole wait. The helper still reports
// completion, changes no file and restarts.
TEST_F(UpgradeSwapTest, ProgramStillRunningChangesNothing) {
    ASSERT_TRUE(files::Write(dir / "quibbly.exe", "old program"));
    ASSERT_TRUE(files::Write(dir / "quibbly.upg", "new program"));
    host.busy_polls = -1;

    EXPECT_EQ(RunUpgrade(dir.path(), host), UpgradeResult::kStillRunning);

    EXPECT_EQ(host.reports, std::vector<std::string>{kComplete});
    EXPECT_EQ(Contents("quibbly.exe"), "old program");
    EXPECT_EQ(Contents("quibbly.upg"), "new program");
    // The wait is bounded: it gives up after the set time.
    EXPECT_EQ(host.paused_ms, kInUseWaitMs);
    EXPECT_EQ(host.starts, std::vector<std::string>{Restart()});
}

// The first three checks find the program busy and the fourth finds it free. That means at least
// three waits of one step each before the swap goes ahead.
TEST_F(UpgradeSwapTest, WaitsForClosingProgram) {
    ASSERT_TRUE(files::Write(dir / "quibbly.exe", "old program"));
    ASSERT_TRUE(files::Write(dir / "quibbly.upg", "new program"));
    host.busy_polls = 3;

    EXPECT_EQ(RunUpgrade(dir.path(), host), UpgradeResult::kSwapped);

    EXPECT_EQ(Contents("quibbly.exe"), "new program");
    EXPECT_GE(host.paused_ms, 3 * kInUseStepMs);
}

// The hook deletes quibbly.upg at every pause, so the second rename has nothing to move. The old
// program must end up back under its own name, with no .old file left.
TEST_F(UpgradeSwapTest, FailedRenamePutsOldProgramBack) {
    ASSERT_TRUE(files::Write(dir / "quibbly.exe", "old program"));
    ASSERT_TRUE(files::Write(dir / "quibbly.upg", "new program"));
    // The new file vanishes between the two renames (taken by a virus scanner, say).
    host.on_pause = [&] { files::Remove(dir / "quibbly.upg"); };

    EXPECT_EQ(RunUpgrade(dir.path(), host), UpgradeResult::kRenameFailed);

    EXPECT_EQ(Contents("quibbly.exe"), "old program");
    EXPECT_FALSE(files::IsFile(dir / "quibbly.old"));
    EXPECT_EQ(host.starts, std::vector<std::string>{Restart()});
}

// A quibbly.old left from an earlier run must not block the swap, and it is gone once the swap
// finishes.
TEST_F(UpgradeSwapTest, StaleAsideFileIsReplaced) {
    ASSERT_TRUE(files::Write(dir / "quibbly.exe", "old program"));
    ASSERT_TRUE(files::Write(dir / "quibbly.upg", "new program"));
    ASSERT_TRUE(files::Write(dir / "quibbly.old", "older program"));

    EXPECT_EQ(RunUpgrade(dir.path(), host), UpgradeResult::kSwapped);

    EXPECT_EQ(Contents("quibbly.exe"), "new program");
    EXPECT_FALSE(files::IsFile(dir / "quibbly.old"));
}

}  // namespace
