// The upgrade helper's real exe under Wine: its box, the swap in its folder and the restart.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

using wine_support::FileExists;
using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

constexpr DWORD kBoxWaitMs = 15000;
constexpr DWORD kExitWaitMs = 20000;

// The stand-in messenger logs its own file size on every start; padding tells two copies apart.
const std::string& FakeProgram() {
    static const std::string bytes = ReadFileBytes(wine_support::BuiltProgram("fake_quibbly.exe"));
    return bytes;
}

std::string OldProgram() { return FakeProgram() + std::string(4096, '\0'); }
std::string NewProgram() { return FakeProgram(); }
std::string SizeLine(const std::string& program) { return std::to_string(program.size()) + "\r\n"; }

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(FakeProgram().empty());
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("upgrade.exe").c_str(),
                              (folder_ / "upgrade.exe").c_str(), FALSE));
    }

    void TearDown() override {
        // Copies of the stand-in that the helper restarted belong to no test object.
        for (int i = 0; i < 4; ++i) {
            HWND left = driver::FindTopWindow(StandInTitle());
            if (!left) break;
            driver::KillProcess(driver::WindowProcessId(left));
        }
    }

    // The window title of a stand-in that stays running in this test's folder.
    std::string StandInTitle() const { return "Fake Quibbly in " + folder_.path(); }

    // Runs upgrade.exe, expects its one box with `text`, presses OK and returns its exit code.
    std::optional<DWORD> RunAndPressOk(const std::string& text) {
        driver::Process helper;
        if (!helper.Start(folder_ / "upgrade.exe", "", folder_.path())) return std::nullopt;
        HWND box = driver::WaitMessageBox(helper.pid(), kBoxWaitMs);
        EXPECT_NE(box, nullptr);
        if (!box) return std::nullopt;
        const auto info = driver::ReadMessageBox(box);
        EXPECT_TRUE(info);
        if (info) {
            EXPECT_EQ(info->caption, "upgrade");
            EXPECT_EQ(info->text, text);
            EXPECT_EQ(info->buttons, std::vector<std::string>{"OK"});
        }
        EXPECT_TRUE(driver::PressBoxButton(box, "OK"));
        return helper.WaitExit(kExitWaitMs);
    }

    // The stand-in's start log once it has `lines` lines (waited for), else whatever it holds.
    std::string StartLog(size_t lines) {
        const std::string log = folder_ / "started.log";
        driver::WaitUntil(
            [&] {
                const std::string text = ReadFileBytes(log);
                size_t count = 0;
                for (size_t at = text.find("\r\n"); at != std::string::npos;
                     at = text.find("\r\n", at + 2)) {
                    ++count;
                }
                return count >= lines;
            },
            kExitWaitMs);
        return ReadFileBytes(log);
    }

    wine_support::TempFolder folder_;
};

TEST_F(UpgradeTest, SwapsInTheNewProgramAndStartsIt) {
    ASSERT_TRUE(WriteFileBytes(folder_ / "quibbly.exe", OldProgram()));
    ASSERT_TRUE(WriteFileBytes(folder_ / "quibbly.upg", NewProgram()));

    EXPECT_EQ(RunAndPressOk("Upgrade is complete, click OK to continue!"), 0u);

    EXPECT_TRUE(ReadFileBytes(folder_ / "quibbly.exe") == NewProgram());
    EXPECT_FALSE(FileExists(folder_ / "quibbly.upg"));
    EXPECT_FALSE(FileExists(folder_ / "quibbly.old"));
    // The program that started is the new one.
    EXPECT_EQ(StartLog(1), SizeLine(NewProgram()));
}

TEST_F(UpgradeTest, MessengerStillRunningKeepsBothFiles) {
    ASSERT_TRUE(WriteFileBytes(folder_ / "quibbly.exe", OldProgram()));
    ASSERT_TRUE(WriteFileBytes(folder_ / "quibbly.upg", NewProgram()));
    ASSERT_TRUE(WriteFileBytes(folder_ / "stay.txt", "keep running\r\n"));
    driver::Process messenger;
    ASSERT_TRUE(messenger.Start(folder_ / "quibbly.exe", "", folder_.path()));
    ASSERT_NE(driver::WaitWindow(StandInTitle(), kBoxWaitMs, messenger.pid()), nullptr);

    EXPECT_EQ(RunAndPressOk("Upgrade is complete, click OK to continue!"), 0u);

    EXPECT_TRUE(ReadFileBytes(folder_ / "quibbly.exe") == OldProgram());
    EXPECT_TRUE(ReadFileBytes(folder_ / "quibbly.upg") == NewProgram());
    // The running program was started a second time, from the old file.
    EXPECT_EQ(StartLog(2), SizeLine(OldProgram()) + SizeLine(OldProgram()));
    // That second copy stays too; TearDown closes it once its window is there.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            HWND window = nullptr;
            while ((window = FindWindowExA(nullptr, window, nullptr, StandInTitle().c_str()))) {
                if (driver::WindowProcessId(window) != messenger.pid()) return true;
            }
            return false;
        },
        kBoxWaitMs));
}

TEST_F(UpgradeTest, FolderWithoutProgramReportsFailure) {
    ASSERT_TRUE(WriteFileBytes(folder_ / "quibbly.upg", NewProgram()));

    EXPECT_EQ(RunAndPressOk("Upgrade failed! Contact Support"), 0u);

    EXPECT_FALSE(FileExists(folder_ / "quibbly.exe"));
    EXPECT_TRUE(ReadFileBytes(folder_ / "quibbly.upg") == NewProgram());
    EXPECT_FALSE(FileExists(folder_ / "started.log"));
}

TEST_F(UpgradeTest, MissingNewProgramKeepsTheOldOne) {
    ASSERT_TRUE(WriteFileBytes(folder_ / "quibbly.exe", OldProgram()));

    EXPECT_EQ(RunAndPressOk("Upgrade failed! The new program quibbly.upg is missing or empty; the "
                            "current quibbly.exe is kept."),
              0u);

    EXPECT_TRUE(ReadFileBytes(folder_ / "quibbly.exe") == OldProgram());
    EXPECT_EQ(StartLog(1), SizeLine(OldProgram()));
}

}  // namespace
