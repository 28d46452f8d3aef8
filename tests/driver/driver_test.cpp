// The driver's own tests: every operation against driver_target.exe ("Driver Target"), and the
// command-line form qbdrive.exe. Both programs are found beside this test in bin/.
#include "tests/driver/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using driver::Delivery;

// These match the control ids in driver_target.cpp's enum, which are what FindChildById looks for.
constexpr char kTitle[] = "Driver Target";
constexpr int kEdit = 101, kRich = 102, kPress = 103, kCheck = 104, kCombo = 105, kList = 106,
              kLabel = 108, kInnerEdit = 110, kInnerButton = 111;

// Keeps everything up to and including the last backslash. With no backslash, rfind gives npos,
// npos + 1 wraps to 0, and the result is empty.
std::string BinFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

// A fresh folder under the temporary folder, removed (when empty) afterwards.
class TempFolder {
  public:
    // The counter makes each folder distinct within one run, and the process id keeps parallel
    // runs apart. The first fixture in process 1234 gets "qbdriver-1234-1".
    TempFolder() {
        static int counter = 0;
        char base[MAX_PATH] = "";
        GetTempPathA(sizeof base, base);
        path_ = std::string(base) + "qbdriver-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    // RemoveDirectoryA fails on a folder that still holds files, leaving it in place.
    ~TempFolder() { RemoveDirectoryA(path_.c_str()); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Reads in binary mode in 4 KB chunks. A missing or unreadable file gives an empty string.
std::string ReadFileText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// Every test gets a fresh target in its own folder, started with "--exit-code 7 hello world", so
// it can check the arguments, the working folder and an exit code of 7.
class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(process_.Start(BinFolder() + "driver_target.exe", "--exit-code 7 hello world",
                                   folder_.path()));
        window_ = driver::WaitWindow(kTitle, 10000, process_.pid());
        ASSERT_NE(window_, nullptr);
        status_ = driver::FindChildByClass(window_, "msctls_statusbar32");
        ASSERT_NE(status_, nullptr);
        // "Ready" is the last thing CreateControls records, so after this every control can be
        // found.
        ASSERT_TRUE(driver::WaitStatusText(status_, 0, "Ready", 5000));
    }
    // Ends the target whatever the test left running, including after tests that closed it
    // themselves.
    void TearDown() override { process_.Kill(); }

    HWND Id(int id) { return driver::FindChildById(window_, id); }
    // Falling back to "(unreadable)" keeps the comparisons in EXPECT_EQ from failing on an empty
    // optional without showing what was read.
    std::string Status() { return driver::StatusText(status_, 0).value_or("(unreadable)"); }

    TempFolder folder_;  // declared first: removed after the process has ended
    driver::Process process_;
    HWND window_ = nullptr;
    HWND status_ = nullptr;
};

// The edit's text and the fixture's folder come from the same string, so the path must match
// exactly.
TEST_F(DriverTest, StartsWithArgumentsInTheWorkingFolder) {
    EXPECT_GT(process_.pid(), 0u);
    EXPECT_TRUE(process_.Running());
    EXPECT_EQ(driver::WindowProcessId(window_), process_.pid());
    EXPECT_EQ(driver::StatusText(status_, 1), "args=--exit-code 7 hello world");
    EXPECT_EQ(driver::GetText(Id(kEdit)), folder_.path());
}

// The same title is looked up under the target's pid and then under this test's own pid, where it
// must not be found. The missed wait is timed to last about its 300 ms. The 280 ms floor allows
// for the coarse resolution of GetTickCount64.
TEST_F(DriverTest, FindsWindowsOnlyOfTheGivenProcess) {
    EXPECT_EQ(driver::FindTopWindow(kTitle, process_.pid()), window_);
    EXPECT_EQ(driver::FindTopWindow(kTitle, GetCurrentProcessId()), nullptr);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(driver::WaitWindow("No Such Window", 300), nullptr);
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_GE(waited, 280u);
    EXPECT_LT(waited, 1500u);
}

// Class matching ignores case, as "edit" shows. The index counts matches in search order: 0 is the
// top edit, 1 is the panel's inner edit, and 2 finds nothing. "RichEdit20A" is not counted as
// "Edit".
TEST_F(DriverTest, FindsControlsByClassCaptionAndId) {
    HWND edit = driver::FindChildByClass(window_, "Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(driver::ControlId(edit), kEdit);
    EXPECT_EQ(driver::ControlId(driver::FindChildByClass(window_, "edit", 1)), kInnerEdit);
    EXPECT_EQ(driver::FindChildByClass(window_, "Edit", 2), nullptr);
    EXPECT_EQ(driver::ControlId(driver::FindChildByClass(window_, "RichEdit20A")), kRich);
    // Captions with or without "&", nested ones too.
    EXPECT_EQ(driver::ControlId(driver::FindChildByCaption(window_, "&Press")), kPress);
    EXPECT_EQ(driver::ControlId(driver::FindChildByCaption(window_, "Press")), kPress);
    EXPECT_EQ(driver::ControlId(driver::FindChildByCaption(window_, "Inner button", "Button")),
              kInnerButton);
    EXPECT_EQ(driver::FindChildByCaption(window_, "Press", "Static"), nullptr);
    EXPECT_EQ(driver::FindChildByCaption(window_, "Nothing"), nullptr);
    EXPECT_EQ(driver::ClassName(Id(kInnerEdit)), "Edit");
    EXPECT_EQ(driver::ClassName(Id(kCombo)), "ComboBox");
    EXPECT_EQ(Id(999), nullptr);
}

// The 5000-character text checks that setting and reading long texts is not cut short. An empty
// text must read back as "", not as a failure.
TEST_F(DriverTest, SetsAndReadsTexts) {
    EXPECT_EQ(driver::GetText(window_), kTitle);
    EXPECT_EQ(driver::GetText(Id(kLabel)), "&Label:");
    EXPECT_EQ(driver::GetText(Id(kPress)), "&Press");
    EXPECT_EQ(driver::GetText(Id(kRich)), "Rich start");
    EXPECT_EQ(driver::GetText(Id(kInnerEdit)), "inner text");

    EXPECT_TRUE(driver::SetText(Id(kEdit), "new text"));
    EXPECT_EQ(driver::GetText(Id(kEdit)), "new text");
    const std::string long_text(5000, 'x');
    EXPECT_TRUE(driver::SetText(Id(kEdit), long_text));
    EXPECT_EQ(driver::GetText(Id(kEdit)), long_text);
    EXPECT_TRUE(driver::SetText(Id(kRich), "rich one"));
    EXPECT_EQ(driver::GetText(Id(kRich)), "rich one");
    EXPECT_TRUE(driver::SetText(Id(kEdit), ""));
    EXPECT_EQ(driver::GetText(Id(kEdit)), "");
    // A 100 ms wait succeeds at once when the text already matches, and fails only after the time
    // runs out.
    EXPECT_TRUE(driver::WaitText(Id(kInnerEdit), "inner text", 100));
    EXPECT_FALSE(driver::WaitText(Id(kInnerEdit), "other", 100));
}

// Only parts 0 and 1 exist, so index 2 and a negative index both give nullopt.
TEST_F(DriverTest, ReadsTheStatusBar) {
    EXPECT_EQ(driver::StatusParts(status_), 2);
    EXPECT_EQ(driver::StatusText(status_, 0), "Ready");
    EXPECT_EQ(driver::StatusText(status_, 1), "args=--exit-code 7 hello world");
    EXPECT_EQ(driver::StatusText(status_, 2), std::nullopt);
    EXPECT_EQ(driver::StatusText(status_, -1), std::nullopt);
}

// Both lists start with no selection, -1. The default delivery of Select and SelectText lets the
// status be read straight afterwards. The posted choice is waited for instead.
TEST_F(DriverTest, ReadsAndSelectsListItems) {
    HWND combo = Id(kCombo);
    HWND list = Id(kList);
    EXPECT_EQ(driver::ItemCount(combo), 3);
    EXPECT_EQ(driver::Items(combo), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(driver::Items(list), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(driver::ItemText(list, 1), "Two");
    EXPECT_EQ(driver::ItemText(list, 3), std::nullopt);
    EXPECT_EQ(driver::Selection(combo), -1);
    EXPECT_EQ(driver::Selection(list), -1);

    EXPECT_TRUE(driver::Select(combo, 2));
    EXPECT_EQ(Status(), "sel 105 Gamma");  // the program saw the choice, already made
    EXPECT_EQ(driver::Selection(combo), 2);
    EXPECT_TRUE(driver::SelectText(list, "Two"));
    EXPECT_EQ(Status(), "sel 106 Two");
    EXPECT_EQ(driver::Selection(list), 1);

    EXPECT_TRUE(driver::SelectText(combo, "Alpha", Delivery::kPost));
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "sel 105 Alpha", 5000));

    // Index 3 is past the three items and "Four" is not among them. A failed choice leaves the
    // earlier selection, 1, in place.
    EXPECT_FALSE(driver::Select(list, 3));
    EXPECT_FALSE(driver::SelectText(list, "Four"));
    EXPECT_EQ(driver::Selection(list), 1);
}

// Clicking the auto check box toggles its state. The posted second click is only waited for, since
// the post returns before the target handles it.
TEST_F(DriverTest, ClicksButtonsAndCheckBoxes) {
    EXPECT_TRUE(driver::Click(Id(kPress)));
    EXPECT_EQ(Status(), "cmd 103 0");
    EXPECT_TRUE(driver::Click(Id(kInnerButton)));  // nested: the panel passes it on
    EXPECT_EQ(Status(), "cmd 111 0");

    HWND check = Id(kCheck);
    EXPECT_EQ(driver::CheckState(check), BST_UNCHECKED);
    EXPECT_TRUE(driver::Click(check));
    EXPECT_EQ(driver::CheckState(check), BST_CHECKED);
    EXPECT_EQ(Status(), "cmd 104 0");
    EXPECT_TRUE(driver::Click(check, Delivery::kPost));
    EXPECT_TRUE(
        driver::WaitUntil([&] { return driver::CheckState(check) == BST_UNCHECKED; }, 5000));
}

TEST_F(DriverTest, ReadsMenuItems) {
    auto item = driver::FindMenuItem(window_, {"&File", "&Box"});  // before the tab
    ASSERT_TRUE(item);
    EXPECT_EQ(item->caption, "&Box\tCtrl+B");
    // 201 is the target's kBox command.
    EXPECT_EQ(item->id, 201u);
    EXPECT_FALSE(item->checked);
    EXPECT_FALSE(item->grayed);
    EXPECT_FALSE(item->submenu);
    EXPECT_TRUE(driver::FindMenuItem(window_, {"&File", "&Box\tCtrl+B"}));
    EXPECT_FALSE(driver::FindMenuItem(window_, {"&File", "Box"}));  // captions are exact
    EXPECT_FALSE(driver::FindMenuItem(window_, {"&File", "&Nothing"}));
    EXPECT_FALSE(driver::FindMenuItem(window_, {"&Nothing"}));
    // A path that goes on past an item that is not a submenu fails.
    EXPECT_FALSE(driver::FindMenuItem(window_, {"&File", "&Box", "&Deeper"}));

    item = driver::FindMenuItem(window_, {"&Network", "&Options"});
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->submenu);
    item = driver::FindMenuItem(window_, {"&Network", "&Logging on"});
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked);
    item = driver::FindMenuItem(window_, {"&Network", "&Greyed"});
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->grayed);
}

// The first choice uses the default delivery and is waited for. The kSend choices are read back
// immediately.
TEST_F(DriverTest, ChoosesMenuItems) {
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&Network", "&Force IP UpDate"}));
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "cmd 301 0", 5000));
    EXPECT_TRUE(
        driver::ChooseMenu(window_, {"&Network", "&Options", "&Nested item"}, Delivery::kSend));
    EXPECT_EQ(Status(), "cmd 302 0");
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&Network", "&Options", "&Deeper", "&Deep item"},
                                   Delivery::kSend));
    EXPECT_EQ(Status(), "cmd 303 0");

    // A switch: its caption and check mark follow its state.
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&Network", "&Logging on"}, Delivery::kSend));
    auto item = driver::FindMenuItem(window_, {"&Network", "&Logging off"});
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->checked);
    EXPECT_FALSE(driver::FindMenuItem(window_, {"&Network", "&Logging on"}));
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&Network", "&Logging off"}, Delivery::kSend));
    item = driver::FindMenuItem(window_, {"&Network", "&Logging on"});
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked);

    // What a user cannot choose.
    EXPECT_FALSE(driver::ChooseMenu(window_, {"&Network", "&Greyed"}));
    EXPECT_FALSE(driver::ChooseMenu(window_, {"&Network", "&Options"}));
    EXPECT_FALSE(driver::ChooseMenu(window_, {"&Network", "&Missing"}));
    // None of the refused choices reached the target, so the last command recorded is still the
    // logging toggle, 304.
    EXPECT_EQ(Status(), "cmd 304 0");
}

// Worked trace: "abc", then {HOME} and {DELETE}, gives "bc". {END}x gives "bcx". {LEFT} moves
// before the x and {BACK} removes the c, giving "bx". "{{}" types a "{" there, giving "b{x".
TEST_F(DriverTest, SendsKeys) {
    HWND edit = Id(kInnerEdit);
    ASSERT_TRUE(driver::SetText(edit, ""));
    EXPECT_TRUE(driver::TypeText(edit, "abc"));
    EXPECT_EQ(driver::GetText(edit), "abc");
    EXPECT_TRUE(driver::SendKey(edit, VK_HOME));
    EXPECT_TRUE(driver::SendKey(edit, VK_DELETE));
    EXPECT_EQ(driver::GetText(edit), "bc");
    EXPECT_TRUE(driver::SendKeys(edit, "{END}x{LEFT}{BACK}{{}"));
    EXPECT_EQ(driver::GetText(edit), "b{x");
    // An unknown key name or an unclosed brace fails the whole string before anything is sent, so
    // the leading "zz" never arrives.
    EXPECT_FALSE(driver::SendKeys(edit, "zz{NOSUCHKEY}"));
    EXPECT_FALSE(driver::SendKeys(edit, "zz{END"));
    EXPECT_EQ(driver::GetText(edit), "b{x");  // nothing sent

    EXPECT_TRUE(driver::SendKeys(edit, "{END}-posted", Delivery::kPost));
    EXPECT_TRUE(driver::WaitText(edit, "b{x-posted", 5000));

    // A posted Enter goes through the target's TranslateMessage, as typing does.
    HWND rich = Id(kRich);
    ASSERT_TRUE(driver::SetText(rich, ""));
    EXPECT_TRUE(driver::SendKeys(rich, "one{ENTER}two", Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            const auto text = driver::GetText(rich);
            return text == "one\r\ntwo" || text == "one\rtwo";
        },
        5000))
        << driver::GetText(rich).value_or("?");

    // Key names ignore case and may be given as hexadecimal. F13 is not recognised by name.
    EXPECT_EQ(driver::VirtualKeyByName("enter"), static_cast<UINT>(VK_RETURN));
    EXPECT_EQ(driver::VirtualKeyByName("F12"), static_cast<UINT>(VK_F12));
    EXPECT_EQ(driver::VirtualKeyByName("0x41"), 0x41u);
    EXPECT_EQ(driver::VirtualKeyByName("F13"), std::nullopt);
}

TEST_F(DriverTest, ReadsAndPressesMessageBoxes) {
    EXPECT_EQ(driver::FindMessageBox(process_.pid()), nullptr);
    ASSERT_TRUE(driver::ChooseMenu(window_, {"&File", "&Box"}));
    HWND box = driver::WaitMessageBox(process_.pid(), 5000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(driver::WaitMessageBox(process_.pid(), 100, "Target box"), box);
    EXPECT_EQ(driver::FindMessageBox(process_.pid(), "Other"), nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caption, "Target box");
    EXPECT_EQ(info->text, "Hello");
    EXPECT_EQ(info->buttons, std::vector<std::string>{"OK"});
    // A caption the box does not have fails after its 200 ms wait and leaves the box open.
    EXPECT_FALSE(driver::PressBoxButton(box, "Cancel", 200));  // no such button
    EXPECT_TRUE(IsWindowVisible(box));
    // The program stays responsive to the driver while its box is up.
    EXPECT_EQ(Status(), "cmd 201 0");
    EXPECT_TRUE(driver::PressBoxButton(box, "OK", 5000));
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "box ok", 5000));

    // A button may be named with or without its "&": "No" presses "&No".
    for (const auto& [button, answer] : std::vector<std::pair<std::string, std::string>>{
             {"&Yes", "ask yes"}, {"No", "ask no"}, {"Cancel", "ask cancel"}}) {
        ASSERT_TRUE(driver::ChooseMenu(window_, {"&File", "&Ask"}));
        box = driver::WaitMessageBox(process_.pid(), 5000, "Target ask");
        ASSERT_NE(box, nullptr);
        const auto ask = driver::ReadMessageBox(box);
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->text, "Question?");
        EXPECT_EQ(ask->buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
        EXPECT_TRUE(driver::PressBoxButton(box, button, 5000));
        EXPECT_TRUE(driver::WaitStatusText(status_, 0, answer, 5000)) << Status();
    }
}

// The previous time-out is restored before any check, so later tests run with the usual limit.
TEST_F(DriverTest, SentMessagesAreBoundedByTheTimeOut) {
    const DWORD saved = driver::SendTimeout();
    driver::SetSendTimeout(300);
    const ULONGLONG start = GetTickCount64();
    // The handler sleeps 1.5 s: the send gives up after 0.3 s.
    EXPECT_FALSE(driver::ChooseMenu(window_, {"&File", "&Hang"}, Delivery::kSend));
    const ULONGLONG waited = GetTickCount64() - start;
    driver::SetSendTimeout(saved);
    // Well under the 1.5 s sleep, so the send did not wait for the handler to finish.
    EXPECT_LT(waited, 1200u);
    // The program recovers and answers again.
    EXPECT_TRUE(driver::WaitUntil([&] { return Status() == "cmd 203 0"; }, 5000));
    EXPECT_TRUE(driver::Click(Id(kPress)));
    EXPECT_EQ(Status(), "cmd 103 0");
}

// CloseAndWait returns the target's exit code, 7. Afterwards the handle is stale, so reads give
// nullopt, clicks fail, and no window remains even among hidden ones.
TEST_F(DriverTest, ClosesAndReportsTheExitCode) {
    EXPECT_TRUE(driver::WindowRect(window_));
    EXPECT_EQ(driver::CloseAndWait(window_, 10000), 7u);
    EXPECT_EQ(process_.WaitExit(1000), 7u);
    EXPECT_FALSE(process_.Running());
    EXPECT_TRUE(driver::WaitGone(window_, 1000));
    EXPECT_EQ(driver::GetText(window_), std::nullopt);
    EXPECT_FALSE(driver::Click(window_));
    EXPECT_EQ(driver::FindTopWindow(kTitle, process_.pid(), driver::Shown::kAlsoHidden), nullptr);
}

// E&xit posts WM_CLOSE, so the process ends after the menu command returns, with code 7.
TEST_F(DriverTest, ChoosingExitEndsTheProgram) {
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&File", "E&xit"}));
    EXPECT_EQ(process_.WaitExit(10000), 7u);
    EXPECT_TRUE(driver::WaitNoWindow(kTitle, 1000, process_.pid()));
}

// 480 × 330 is the size given to CreateWindowA in the target.
TEST_F(DriverTest, ReportsTheWindowRectangle) {
    const auto rect = driver::WindowRect(window_);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->right - rect->left, 480);
    EXPECT_EQ(rect->bottom - rect->top, 330);
}

TEST_F(DriverTest, SavesAScreenshotOfOneWindow) {
    // The screenshot is written through this path and read back through "Z:" followed by the same
    // path.
    const std::string png = "/tmp/qbdriver-test-" + std::to_string(GetCurrentProcessId()) + ".png";
    const std::string png_dos = "Z:" + png;
    ASSERT_TRUE(driver::SaveScreenshot(window_, png));
    const std::string data = ReadFileText(png_dos);
    DeleteFileA(png_dos.c_str());
    ASSERT_GT(data.size(), 24u);
    // A PNG file's signature has the letters "PNG" at bytes 1 to 3.
    EXPECT_EQ(data.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, at bytes 16 and 20.
    auto be32 = [&](size_t at) {
        // Assembles four bytes, most significant first: bytes 00 00 01 E0 give 480.
        return (static_cast<unsigned char>(data[at]) << 24) |
               (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) |
               static_cast<unsigned char>(data[at + 3]);
    };
    EXPECT_EQ(be32(16), 480);
    EXPECT_EQ(be32(20), 330);
}

// The destructor runs at the end of the inner block. If the process is already gone entirely,
// OpenProcess fails and only the window check remains.
TEST(ProcessTest, TheDestructorKillsARunningProgram) {
    DWORD pid = 0;
    {
        driver::Process process;
        ASSERT_TRUE(process.Start(BinFolder() + "driver_target.exe"));
        pid = process.pid();
        ASSERT_NE(driver::WaitWindow(kTitle, 10000, pid), nullptr);
    }
    driver::Handle handle(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (handle) {
        EXPECT_EQ(WaitForSingleObject(handle.get(), 0), WAIT_OBJECT_0);
    }
    EXPECT_EQ(driver::FindTopWindow(kTitle, pid, driver::Shown::kAlsoHidden), nullptr);
}

// A hidden window is found only with kAlsoHidden. WaitNoWindow still fails, because it counts the
// hidden window as present.
TEST(ProcessTest, FindsHiddenWindowsOnlyWhenAsked) {
    driver::Process process;
    ASSERT_TRUE(process.Start(BinFolder() + "driver_target.exe", "--hidden --exit-code 3"));
    HWND window = driver::WaitWindow(kTitle, 10000, process.pid(), driver::Shown::kAlsoHidden);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(driver::WaitWindow(kTitle, 200, process.pid()), nullptr);
    EXPECT_EQ(driver::FindTopWindow(kTitle, process.pid()), nullptr);
    EXPECT_FALSE(driver::WaitNoWindow(kTitle, 100, process.pid()));
    // The hidden window cannot be captured, so saving fails. CloseAndWait then returns 3 from
    // "--exit-code 3".
    EXPECT_FALSE(driver::SaveScreenshot(window, "/tmp/none.png"));  // nothing on screen
    EXPECT_EQ(driver::CloseAndWait(window, 10000), 3u);
    EXPECT_TRUE(driver::WaitNoWindow(kTitle, 1000, process.pid()));
}

// Kill on a process that never started reports success, and every reader given a null window
// returns nullopt or false.
TEST(ProcessTest, FailsCleanlyWithoutAProgram) {
    driver::Process process;
    EXPECT_FALSE(process.Start(BinFolder() + "no_such_program.exe"));
    EXPECT_FALSE(process.started());
    EXPECT_EQ(process.WaitExit(10), std::nullopt);
    EXPECT_TRUE(process.Kill());
    EXPECT_EQ(driver::GetText(nullptr), std::nullopt);
    EXPECT_EQ(driver::StatusText(nullptr), std::nullopt);
    EXPECT_EQ(driver::Items(nullptr), std::nullopt);
    EXPECT_FALSE(driver::FindMenuItem(nullptr, {"&File"}));
    EXPECT_EQ(driver::CloseAndWait(nullptr, 10), std::nullopt);
    EXPECT_FALSE(driver::SaveScreenshot(nullptr, "/tmp/none.png"));
}

// ---- qbdrive.exe -------------------------------------------------------------------------

struct ToolResult {
    // Stays 999 whenever no exit code is read: when the output file or the process cannot be
    // created, or when the run is ended after its time-out.
    DWORD exit_code = 999;
    std::string out;
};

// Runs qbdrive.exe with `arguments`, its output into a file.
ToolResult RunTool(const std::string& arguments, const std::string& folder) {
    ToolResult result;
    const std::string out_path = folder + "\\out.txt";
    // bInheritHandle TRUE lets the child, started with inheritance on, write its standard output
    // into this file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    driver::Handle out(CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr));
    if (!out)
        return result;
    // Built by appending: GCC 12 gives a false -Wrestrict on "literal" + std::string here.
    std::string line = "\"";
    line += BinFolder();
    line += "qbdrive.exe\" ";
    line += arguments;
    // CreateProcessA may write into its command line, so it gets a writable, null-terminated copy.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.get();
    // Only standard output goes to the file. Error output goes to this test's own stderr, so `out`
    // never holds error messages.
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return result;
    }
    driver::Handle process(info.hProcess);
    driver::Handle thread(info.hThread);
    // A run longer than 30 s is terminated, and exit_code keeps 999.
    if (WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.get(), &result.exit_code);
    } else {
        TerminateProcess(process.get(), 1);
    }
    // Closes this side's write handle before the file is read and deleted.
    out.reset();
    result.out = ReadFileText(out_path);
    DeleteFileA(out_path.c_str());
    return result;
}

// Controls are named by "#ID", by "Class:index", by "." for the window itself, or by caption.
// "=Text" chooses a list item by its text. Each output line ends in "\n".
TEST_F(DriverTest, TheToolDrivesTheProgram) {
    const std::string pid = "--pid " + std::to_string(process_.pid()) + " ";
    const std::string& f = folder_.path();
    auto run = [&](const std::string& args) { return RunTool(pid + args, f); };

    // No arguments and an unknown command both give exit code 1, and "help" gives 0.
    EXPECT_EQ(RunTool("", f).exit_code, 1u);
    ToolResult r = RunTool("help", f);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_NE(r.out.find("usage: qbdrive"), std::string::npos);
    EXPECT_EQ(RunTool("no-such-command", f).exit_code, 1u);

    r = run("wait-window \"Driver Target\" 5000");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, std::to_string(process_.pid()) + "\n");
    EXPECT_EQ(run("--timeout 200 wait-window \"No Such\"").exit_code, 1u);

    // "#110" and "Edit:1" are both the panel's inner edit, so the read sees what the set wrote.
    EXPECT_EQ(run("set-text \"Driver Target\" #110 \"two words\"").exit_code, 0u);
    r = run("get-text \"Driver Target\" Edit:1");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, "two words\n");
    EXPECT_EQ(run("get-text \"Driver Target\" .").out, "Driver Target\n");
    EXPECT_EQ(run("get-text \"Driver Target\" #999").exit_code, 1u);

    EXPECT_EQ(run("click \"Driver Target\" Press").exit_code, 0u);
    EXPECT_EQ(run("status \"Driver Target\" 0").out, "cmd 103 0\n");
    // With no part given, every part is printed, one per line.
    EXPECT_EQ(run("status \"Driver Target\"").out, "cmd 103 0\nargs=--exit-code 7 hello world\n");
    EXPECT_EQ(run("check-state \"Driver Target\" \"&Check me\"").out, "0\n");

    EXPECT_EQ(run("items \"Driver Target\" ComboBox").out, "Alpha\nBeta\nGamma\n");
    EXPECT_EQ(run("select \"Driver Target\" ListBox =Three").exit_code, 0u);
    // The selection is printed as its index, a tab, and its text: "Three" is index 2.
    EXPECT_EQ(run("selection \"Driver Target\" ListBox").out, "2\tThree\n");
    EXPECT_EQ(run("status \"Driver Target\" 0").out, "sel 106 Three\n");

    EXPECT_EQ(run("menu-state \"Driver Target\" &Network \"&Logging on\"").out,
              "&Logging on\tchecked\tenabled\n");
    EXPECT_EQ(run("menu \"Driver Target\" &Network \"&Greyed\"").exit_code, 1u);
    EXPECT_EQ(run("--send menu \"Driver Target\" &Network \"&Force IP UpDate\"").exit_code, 0u);
    EXPECT_EQ(run("status \"Driver Target\" 0").out, "cmd 301 0\n");

    // {HOME}{DEL} removes the "t" of "two words" and x is typed in its place, giving "xwo words".
    EXPECT_EQ(run("keys \"Driver Target\" #110 {HOME}{DEL}x").exit_code, 0u);
    EXPECT_EQ(run("get-text \"Driver Target\" #110").out, "xwo words\n");

    r = run("rect \"Driver Target\"");
    EXPECT_EQ(r.exit_code, 0u);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(std::sscanf(r.out.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 330);

    EXPECT_EQ(run("minimize \"Driver Target\"").exit_code, 0u);
    EXPECT_TRUE(driver::WaitUntil([&] { return IsIconic(window_) != FALSE; }, 5000));
    // Restored so that the steps which follow act on a normal window.
    ShowWindow(window_, SW_RESTORE);

    EXPECT_EQ(run("menu \"Driver Target\" &File &Box").exit_code, 0u);
    // Here "box" takes the pid as its own argument and prints the caption, then the text.
    EXPECT_EQ(RunTool("box " + std::to_string(process_.pid()) + " 5000", f).out,
              "Target box\nHello\n");
    EXPECT_EQ(run("box-buttons \"Driver Target\"").out, "OK\n");
    EXPECT_EQ(run("box-press \"Driver Target\" OK").exit_code, 0u);
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "box ok", 5000));
    // The box is gone, so the 200 ms wait fails with exit code 1.
    EXPECT_EQ(run("--timeout 200 box \"Driver Target\"").exit_code, 1u);

    // "close" prints the exit code, 7, from the fixture's arguments.
    r = run("close \"Driver Target\" 10000");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, "7\n");
    EXPECT_EQ(process_.WaitExit(1000), 7u);
}

// A window that stops answering for longer than the watchdog allows is reported once, with the
// step that led to it; one that answers, however slowly within the limit, is not.
TEST_F(DriverTest, TheWatchdogReportsAStallWithItsStep) {
    // Stall sleeps 3.5 s on the target's thread. Waiting two watch periods afterwards lets the
    // watchdog see the target answer again before the report is taken.
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&File", "&Stall"}));
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "cmd 205 0", 5000)) << Status();
    // Answered again once the handler is done.
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::GetText(window_).has_value(); }, 10000));
    Sleep(2 * driver::kWatchPeriodMs);
    const driver::WatchReport report = process_.EndWatch();
    EXPECT_NE(report.program.find("driver_target.exe (pid "), std::string::npos) << report.program;
    EXPECT_GT(report.answers, 0u);
    // The single stall is listed under stalls with the step that caused it, and its wait is at
    // least kStallMs. longest_ms stays below that limit.
    EXPECT_LT(report.longest_ms, driver::kStallMs);
    ASSERT_EQ(report.stalls.size(), 1u);
    EXPECT_EQ(report.stalls[0].step, "menu &File > &Stall");
    EXPECT_GE(report.stalls[0].waited_ms, driver::kStallMs);
    EXPECT_EQ(report.stalls[0].program, report.program);
}

// The hook answers in whatever message loop the target's thread is in: here a message box's.
TEST_F(DriverTest, ReadsTheProgramWhileItShowsABox) {
    EXPECT_TRUE(driver::ChooseMenu(window_, {"&File", "&Box"}));
    HWND box = driver::WaitMessageBox(process_.pid(), 5000, "Target box");
    ASSERT_NE(box, nullptr);
    // The read succeeds while MessageBoxA's own loop runs. It sees "cmd 201 0", because "box ok"
    // is recorded only after the box closes.
    EXPECT_EQ(Status(), "cmd 201 0");
    EXPECT_TRUE(driver::FindMenuItem(window_, {"&Network", "&Options", "&Deeper", "&Deep item"}));
    EXPECT_EQ(driver::Items(Id(kList)), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_TRUE(driver::PressBoxButton(box, "OK", 5000));
    EXPECT_TRUE(driver::WaitStatusText(status_, 0, "box ok", 5000));
}

// Reads in a row, as the suites' waits do them, each answered.
TEST_F(DriverTest, ReadsInARowAreEachAnswered) {
    // Fifty reads one after another. Reading records nothing, so the status stays "Ready" every
    // time.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(driver::FindMenuItem(window_, {"&Network", "&Logging on"})) << "read " << i;
        ASSERT_EQ(Status(), "Ready") << "read " << i;
    }
}

}  // namespace
