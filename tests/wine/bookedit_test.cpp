// The address book editor's real exe under Wine: a whole editing session from "/L" to Exit,
// with the saved book and its backup checked byte for byte, and the messenger started at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

constexpr char kTitle[] = "QuibblyA.CFG Editor v2 - Quibbly suite";
constexpr DWORD kWaitMs = 15000;
constexpr int kEntryListId = 101;
constexpr int kHostNameBoxId = 102;
constexpr int kQuadBoxIds[] = {103, 104, 105, 106};
constexpr int kNicknameBoxId = 107;
constexpr int kStatusId = 120;

const std::string kBob = "10.0.0.2       <Bob>          ";
const std::string kBobby = "10.0.0.3       <Bobby>        ";
const std::string kAl = "1.2.3.4        <Al>           ";
const std::string kHost = "friend.example.org            ";

std::string Book(const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    return data;
}

// The backup name's time text for the time now, as the editor forms it.
std::string BackupNameNow() {
    char time[64] = "";
    GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr, nullptr, time,
                   sizeof time);
    std::string name = "QUIBBLYA_";
    for (const char* c = time; *c; ++c) {
        if (std::string_view("/\\[]:*|+=;,? ").find(*c) == std::string_view::npos) name += *c;
    }
    return name + ".BAK";
}

std::vector<std::string> BackupFiles(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "QUIBBLYA_*.BAK").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class BookeditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("bookedit.exe").c_str(),
                              (folder_ / "bookedit.exe").c_str(), FALSE));
    }

    HWND Start(const std::string& arguments) {
        if (!editor_.Start(folder_ / "bookedit.exe", arguments, folder_.path())) return nullptr;
        window_ = driver::WaitWindow(kTitle, kWaitMs, editor_.pid());
        if (window_) list_ = driver::FindChildById(window_, kEntryListId);
        return window_;
    }

    std::vector<std::string> Lines() { return driver::Items(list_).value_or(std::vector<std::string>{}); }
    std::string Status() {
        return driver::StatusText(driver::FindChildById(window_, kStatusId)).value_or("?");
    }
    std::string BoxText(int id) {
        return driver::GetText(driver::FindChildById(window_, id)).value_or("?");
    }
    void Type(const std::vector<std::string>& quads, const std::string& nickname) {
        for (size_t i = 0; i < 4; ++i)
            ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kQuadBoxIds[i]), quads[i]));
        ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kNicknameBoxId), nickname));
    }
    // Alt with a letter as the keyboard gives it: WM_SYSCHAR with the Alt bit, which the
    // window's menu search turns into WM_MENUCHAR.
    void AltKey(char letter) {
        constexpr LPARAM kAltDown = LPARAM{1} << 29;
        ASSERT_TRUE(PostMessageA(window_, WM_SYSCHAR, static_cast<WPARAM>(letter), kAltDown | 1));
    }
    bool WaitStatus(const std::string& text) {
        return driver::WaitUntil([&] { return Status() == text; }, kWaitMs);
    }
    bool WaitLines(const std::vector<std::string>& lines) {
        return driver::WaitUntil([&] { return Lines() == lines; }, kWaitMs);
    }
    void Click(const std::string& caption) {
        ASSERT_TRUE(driver::Click(driver::FindChildByCaption(window_, caption, "Button")));
    }

    wine_support::TempFolder folder_;
    driver::Process editor_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(BookeditTest, FullEditSessionSavesTheBookWithABackupAndStartsTheMessenger) {
    ASSERT_TRUE(WriteFileBytes(folder_ / "QuibblyA.cfg", Book({kBob, kHost})));
    ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("fake_quibbly.exe").c_str(),
                          (folder_ / "QUIBBLY.EXE").c_str(), FALSE));
    ASSERT_NE(Start("/L"), nullptr);
    ASSERT_TRUE(WaitLines({kBob, kHost}));
    auto on_top = [&] { return (GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_TRUE(on_top());
    AltKey('t');
    ASSERT_TRUE(WaitStatus("Editor NOT On Top"));
    EXPECT_FALSE(on_top());
    AltKey('t');
    ASSERT_TRUE(WaitStatus("Editor Now On Top"));
    EXPECT_TRUE(on_top());

    // Add an address entry: it goes to the top, selected, and the address boxes empty.
    Type({"1", "2", "3", "4"}, "Al");
    Click("Add");
    EXPECT_EQ(Lines(), (std::vector<std::string>{kAl, kBob, kHost}));
    EXPECT_EQ(driver::Selection(list_), 0);
    EXPECT_EQ(Status(), "IP/Nick entry successful!");
    EXPECT_EQ(BoxText(kQuadBoxIds[0]), "");
    EXPECT_EQ(BoxText(kNicknameBoxId), "");

    // Edit Bob's line, change it and keep it with Alt+M.
    ASSERT_TRUE(driver::Select(list_, 1));
    AltKey('e');
    ASSERT_TRUE(WaitStatus("Edit the IP/Nic above then Alt+M to keep the modifications."));
    EXPECT_EQ(BoxText(kQuadBoxIds[0]), "10");
    EXPECT_EQ(BoxText(kQuadBoxIds[3]), "2");
    EXPECT_EQ(BoxText(kNicknameBoxId), "Bob");
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kQuadBoxIds[3]), "3"));
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kNicknameBoxId), "Bobby"));
    AltKey('m');
    ASSERT_TRUE(WaitLines({kAl, kBobby, kHost}));

    // Shift makes the letter upper case: no hotkey.
    AltKey('E');
    ASSERT_TRUE(driver::Select(list_, 2));
    // The last line moves down to the top, the second line up.
    AltKey('d');
    ASSERT_TRUE(WaitLines({kHost, kAl, kBobby}));
    // The key was posted: the list may show the move before the handler has set the status.
    EXPECT_TRUE(WaitStatus("IP Moved Down Successful!")) << Status();
    EXPECT_EQ(BoxText(kHostNameBoxId), "");
    ASSERT_TRUE(driver::Select(list_, 2));
    AltKey('u');
    ASSERT_TRUE(WaitLines({kHost, kBobby, kAl}));

    // Sort writes the list's order, then reloads it sorted.
    Click("Sort");
    ASSERT_TRUE(WaitLines({kAl, kBobby, kHost}));
    const std::string sort_written = Book({kHost, kBobby, kAl});
    EXPECT_EQ(ReadFileBytes(folder_ / "QuibblyA.cfg"), sort_written);
    EXPECT_TRUE(BackupFiles(folder_.path()).empty());

    const std::string backup_before = BackupNameNow();
    Click("Save");
    const std::string backup_after = BackupNameNow();
    EXPECT_EQ(Status(), "QuibblyA.CFG Saved!");
    EXPECT_EQ(ReadFileBytes(folder_ / "QuibblyA.cfg"), Book({kAl, kBobby, kHost}));
    const std::vector<std::string> backups = BackupFiles(folder_.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0] == backup_before || backups[0] == backup_after) << backups[0];
    EXPECT_EQ(ReadFileBytes(folder_ / backups[0]), sort_written);

    // Exit asks; Yes starts the messenger and ends the editor.
    ASSERT_TRUE(driver::Click(driver::FindChildByCaption(window_, "Exit", "Button"),
                              driver::Delivery::kPost));
    HWND box = driver::WaitMessageBox(editor_.pid(), kWaitMs, "Quibbly Exit");
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text,
              "Thanks for trying BOOKEDIT.EXE\r\n\r\nClick Yes to Exit or No if you\r\n"
              "forgot to Save your work!");
    ASSERT_TRUE(driver::PressBoxButton(box, "Yes"));
    EXPECT_EQ(editor_.WaitExit(kWaitMs), 0u);
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return !ReadFileBytes(folder_ / "started.log").empty(); }, kWaitMs));
}

TEST_F(BookeditTest, LowerCaseArgumentLoadsNothingAndLoadWithoutABookSaysSo) {
    ASSERT_NE(Start("/l"), nullptr);
    EXPECT_TRUE(Lines().empty());
    ASSERT_TRUE(driver::Click(driver::FindChildByCaption(window_, "Load", "Button"),
                              driver::Delivery::kPost));
    HWND box = driver::WaitMessageBox(editor_.pid(), kWaitMs, "BOOKEDIT");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(driver::ReadMessageBox(box).value_or(driver::MessageBoxInfo{}).text,
              "QuibblyA.CFG not found");
    ASSERT_TRUE(driver::PressBoxButton(box, "OK"));

    // Closing the window asks as Exit does; No keeps it open.
    ASSERT_TRUE(driver::PostClose(window_));
    box = driver::WaitMessageBox(editor_.pid(), kWaitMs, "Quibbly Exit");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver::PressBoxButton(box, "No"));
    EXPECT_TRUE(editor_.Running());
    const std::string shot = wine_support::ScreenshotPath("bookedit.png");
    if (!shot.empty()) driver::SaveScreenshot(window_, shot);
    editor_.Kill();
}

}  // namespace
