// The messenger's commands under Wine: every menu item walked, Ctrl and function keys typed in
// the send window, the chat log round trip, Save as and Open file through their dialogs,
// "Run &Options" twice, and Find marking a whole word.
#include <gtest/gtest.h>
#include <richedit.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/wine/quibbly_fixture.h"

namespace {

using namespace quibbly_fixture;
using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

// The file dialogs' file-name box.
constexpr int kFileNameBoxId = 0x47C;
// The Run key under HKEY_LOCAL_MACHINE. RunValue reads the messenger's "QUIBBLY" value from it and
// RemoveRunValue deletes that value; RunOptionsTwice checks the value as the menu item adds and
// removes it.
constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// State shared between WaitQuestionBesides and its EnumWindows callback: the process to match, one
// window to skip, and the result. The result stays null until a qualifying window is seen.
struct QuestionSearch {
    DWORD pid;
    HWND besides;
    HWND found;
};

// EnumWindows callback. It returns TRUE to keep enumerating past any window that does not qualify,
// and FALSE to stop at the first one that does, after storing it in found. A window qualifies only
// if it is not the skipped one, is visible, belongs to pid, has the standard dialog class "#32770"
// and has a child captioned "&Yes".
BOOL CALLBACK LookAtWindow(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<QuestionSearch*>(p);
    // The skipped window is the file dialog that raised the question. Excluding it means the
    // dialog itself is never returned in place of its question.
    if (w == s->besides || !IsWindowVisible(w) || driver::WindowProcessId(w) != s->pid ||
        driver::ClassName(w) != "#32770")
        return TRUE;
    // A Yes button is what tells a question box apart from other dialogs of the same process.
    // Dialogs without one are passed over.
    if (!driver::FindChildByCaption(w, "&Yes"))
        return TRUE;
    s->found = w;
    return FALSE;
}

// A dialog of `pid` other than `besides`, with a Yes button: the file dialogs' own questions.
HWND WaitQuestionBesides(DWORD pid, HWND besides) {
    // found starts null, so the predicate below stays false until the callback has stored a match.
    QuestionSearch search{pid, besides, nullptr};
    // Each poll enumerates every top-level window again. If kStepWaitMs passes with no match,
    // found is still null, and the caller's ASSERT_NE fails.
    driver::WaitUntil(
        [&] {
            EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        kStepWaitMs);
    return search.found;
}

// The chat window's selection as the control counts it (line breaks are one character).
std::pair<int, int> ChatSelection(HWND window) {
    // EM_GETSEL packs the start into the low word of its result and the end into the high word.
    // For example, a selection from 15 to 18 comes back as (18 << 16) | 15, which unpacks to the
    // pair {15, 18}.
    const LRESULT packed =
        SendMessageA(driver::FindChildById(window, kChatWindowId), EM_GETSEL, 0, 0);
    return {LOWORD(packed), HIWORD(packed)};
}

// Returns the "QUIBBLY" REG_SZ value from the Run key, or nullopt when the key or value is missing
// or the read fails. RunOptionsTwice takes nullopt to mean the value was removed.
std::optional<std::string> RunValue() {
    char value[1024] = "";
    // size is given in bytes and covers the whole buffer, including room for the terminating null.
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, "QUIBBLY", RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

// Deletes the value only if the key can be opened for writing; any failure is ignored. It is
// called before RunOptionsTwice so that the first choice starts from no value, which the first
// step's add question relies on.
void RemoveRunValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "QUIBBLY");
        RegCloseKey(key);
    }
}

// Adds nothing to QuibblyFixture. Each test starts its own messenger through the inherited Start
// and ends it with ExitByMenu, expecting the result 0.
class QuibblyCommandsTest : public QuibblyFixture {};

// Every item of the nine menus in order, as it reads after start-up; those that do not leave
// the machine or the program are chosen too, and their effect checked.
TEST_F(QuibblyCommandsTest, MenuWalk) {
    // Each test passes Start a different argument string. The window handle returned is used for
    // every later lookup.
    driver::Process messenger;
    HWND window = Start(messenger, "60200 60201");
    ASSERT_NE(window, nullptr);

    // kLook only checks that the item exists. kChoose also clicks it and checks the box, status
    // and menu text that follow.
    enum class Act { kLook, kChoose };
    // One row of the walk. Each nullptr field, and an empty after, switches off the matching check
    // in the loop below.
    struct Item {
        const char* name;  // the case
        std::vector<std::string> path;
        Act act;
        const char* box_caption;         // a box or dialog then opens with this caption, or nullptr
        const char* box_text;            // its text as shown, or nullptr not to check it
        const char* button;              // the button that closes it
        const char* status;              // the status then shown, or nullptr
        std::vector<std::string> after;  // the item as it then reads; empty: unchanged
    };
    // An item only looked for: choosing it would leave the machine or the program.
    auto look = [](const char* name, std::vector<std::string> path) {
        // A looked-at row carries only its name and path; every check field is empty.
        return Item{name, std::move(path), Act::kLook, nullptr, nullptr, nullptr, nullptr, {}};
    };
    // The rows run in order against a single messenger, so each toggle changes the state that
    // later rows see. The first row clears the chat, and the later print row expects nothing to
    // print. Item paths are given as they read at that point in the walk.
    const Item items[] = {
        {"clear chat",
         {"&Main", "&Clear Chat"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Chat Window Cleared",
         {}},
        look("clear send", {"&Main", "Clear &Send"}),
        {"clear buttons",
         {"&Main", "Clear &Buttons"},
         Act::kChoose,
         "Request to Clear User Buttons",
         "Are you sure?",
         "No",
         "Request Cancelled",
         {}},
        {"exit asked and declined",
         {"&Main", "&Exit Quibbly"},
         Act::kChoose,
         "Request to Close Quibbly",
         "Are you sure?",
         "No",
         nullptr,
         {}},
        {"show chat log without one",
         {"&Logs", "Show &ChatLog"},
         Act::kChoose,
         "quibbly",
         "There is nothing to show.\r\nYou have not saved any\r\nchat dialog yet!",
         "OK",
         nullptr,
         {}},
        {"auto record",
         {"&Logs", "&Auto Record is Off"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Auto Record is On",
         {"&Logs", "&Auto Record is ON"}},
        {"save chat",
         {"&Logs", "&Save Chat"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Chat dialog saved/appended to SCREEN.TXT",
         {}},
        look("save with clear", {"&Logs", "Save &with Clear"}),
        {"print, nothing to print",
         {"&Logs", "&Print Chat"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Job Cancelled - Nothing to Print",
         {}},
        {"save as cancelled",
         {"&Edit", "&Save as"},
         Act::kChoose,
         "Quibbly Save File Browser",
         nullptr,
         "Cancel",
         "Save File Canceled",
         {}},
        {"open file cancelled",
         {"&Edit", "&Open File"},
         Act::kChoose,
         "Quibbly Select File to Open",
         nullptr,
         "Cancel",
         "Open File Canceled",
         {}},
        {"word wrap",
         {"&Edit", "Word&Wrap is On"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "WordWrap is Off",
         {"&Edit", "Word&Wrap is Off"}},
        {"find without text",
         {"&Edit", "&Find"},
         Act::kChoose,
         "quibbly",
         "Enter Text to Find\r\nin Send Window",
         "OK",
         "Nothing to Find!",
         {}},
        look("find next", {"&Edit", "Find &Next"}),
        look("monitoring", {"&Network", "&Monitoring is ON"}),
        look("force address check", {"&Network", "&Force IP UpDate"}),
        {"auto address check",
         {"&Network", "&Auto IP Updater is OFF"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Auto IP Updater ON",
         {"&Network", "Auto IP &Updater is ON"}},
        {"local echo",
         {"&Network", "Local &Echo is Off"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Local Echo is On",
         {"&Network", "Local &Echo is On"}},
        {"resolve address declined",
         {"&Network", "&Resolve IP"},
         Act::kChoose,
         "Resolve IP to FQDN",
         nullptr,
         "No",
         "Operation Cancelled",
         {}},
        look("resolve host name", {"&Network", "Resolve FQ&DN"}),
        look("address look-up", {"&Network", "Do IP &WHOIS"}),
        look("lan mode", {"&Network", "&LAN Mode is OFF"}),
        look("default ports", {"&Network", "Restore &Default Ports"}),
        {"colour cancelled",
         {"&Tools", "&Color Set"},
         Act::kChoose,
         "Color",
         nullptr,
         "Cancel",
         "BGC change Canceled",
         {}},
        {"font cancelled",
         {"&Tools", "&Font Set"},
         Act::kChoose,
         "Font",
         nullptr,
         "Cancel",
         "Font change cancelled!",
         {}},
        {"on top",
         {"&Tools", "&On Top is On"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Quibbly NOT On Top",
         {"&Tools", "&OnTop is Off"}},
        {"sound",
         {"&Tools", "&Sound is On"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Sounds Off",
         {"&Tools", "&Sound is Off"}},
        {"pop-up",
         {"&Tools", "&PopUp is On"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "PopUp is Off",
         {"&Tools", "&PopUp is OFF"}},
        {"time stamp",
         {"&Tools", "&Time Stamp is On"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Time Stamp is Off",
         {"&Tools", "&Time Stamp is Off"}},
        {"encrypt",
         {"&Tools", "&Encrypt is Off"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Encryption is ON",
         {"&Tools", "&Encrypt is ON"}},
        {"minimise to",
         {"&Tools", "Minimize to &Tray is ON"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Minimize to Taskbar is ON",
         {"&Tools", "Minimize to &Taskbar is ON"}},
        look("delete entry", {"&IPFile", "&Delete IP"}),
        look("add address", {"&IPFile", "&Add IP"}),
        look("add host", {"&IPFile", "&FQDN Add"}),
        look("copy entry", {"&IPFile", "&Copy2Clip"}),
        look("save book", {"&IPFile", "&Save A.cfg"}),
        look("reload book", {"&IPFile", "&Reload A.cfg"}),
        look("ban", {"&IPFile", "&Ban User is Off"}),
        {"send to all cancelled",
         {"&IPFile", "Send &To All"},
         Act::kChoose,
         "Broadcast a Quibbly",
         nullptr,
         "Cancel",
         "Broadcast to all Cancelled!",
         {}},
        look("upgrade", {"&Functions", "&UpGrade"}),
        look("hotkeys", {"&Functions", "&HotKeys"}),
        {"cloak",
         {"&Functions", "&Cloak is Off"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Cloaking is ON",
         {"&Functions", "&Cloak is ON"}},
        look("away", {"&Functions", "&Away is OFF"}),
        look("away message", {"&Functions", "Away &Message"}),
        look("recover send", {"&Functions", "&Recover Send"}),
        look("run options", {"&Functions", "Run &Options"}),
        {"save changes",
         {"&Functions", "&Save Changes"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "QuibblyD4.CFG Saved",
         {}},
        look("multi instance", {"&Functions", "Multi Instance is Off"}),
        {"picture viewer missing",
         {"&Widgets", "&Pic Viewer"},
         Act::kChoose,
         "quibbly",
         "View.exe NOT Found!",
         "OK",
         nullptr,
         {}},
        {"transfer tool missing",
         {"&Widgets", "&FTP Utility"},
         Act::kChoose,
         "quibbly",
         "SENDFILE.exe NOT Found!",
         "OK",
         nullptr,
         {}},
        {"recorder missing",
         {"&Widgets", "&Record Wave"},
         Act::kChoose,
         nullptr,
         nullptr,
         nullptr,
         "Trying Windows VoiceRec/Play",
         {}},
        {"updater missing",
         {"&Widgets", "&IPKEEP"},
         Act::kChoose,
         "quibbly",
         "IPKEEP.EXE NOT Found!",
         "OK",
         nullptr,
         {}},
        {"voice missing",
         {"&Widgets", "&VOIP"},
         Act::kChoose,
         "quibbly",
         "RU_VAZI.EXE NOT Found!",
         "OK",
         nullptr,
         {}},
        {"editor declined",
         {"&Widgets", "&BOOKEDIT"},
         Act::kChoose,
         "Request to Edit QuibblyA.CFG",
         nullptr,
         "No",
         nullptr,
         {}},
        look("help page", {"&Help", "&Quibbly Doc"}),
        look("faq", {"&Help", "&FAQ"}),
        look("bug report", {"&Help", "&Make Bug Report"}),
        look("history", {"&Help", "&Whats New"}),
        look("mirror", {"&Help", "Mirror &Site"}),
        {"firewall tips",
         {"&Help", "Fire&wall Tips"},
         Act::kChoose,
         "quibbly",
         nullptr,
         "OK",
         nullptr,
         {}},
        {"about", {"&Help", "&About"}, Act::kChoose, "quibbly", nullptr, "OK", nullptr, {}},
    };
    // For every row, the path must exist, even when the row is only looked at. An ASSERT ends the
    // whole walk at the first failing row, and SCOPED_TRACE names that row in the failure.
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(driver::FindMenuItem(window, item.path).has_value());
        if (item.act == Act::kLook)
            continue;
        ASSERT_TRUE(driver::ChooseMenu(window, item.path));
        // A box is waited for by the messenger's process id and the row's caption. The row's
        // button is then pressed, so the command can finish before its status is checked.
        if (item.box_caption) {
            HWND box = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, item.box_caption);
            ASSERT_NE(box, nullptr);
            // box_text is left null for dialogs whose text is not fixed, such as the file, colour
            // and font dialogs. Only message boxes with a known text compare it.
            if (item.box_text) {
                const auto info = driver::ReadMessageBox(box);
                ASSERT_TRUE(info);
                EXPECT_EQ(info->text, item.box_text);
            }
            ASSERT_TRUE(driver::PressBoxButton(box, item.button));
        }
        // The status is printed on failure, so a mismatch shows what the status bar held instead.
        if (item.status) {
            EXPECT_TRUE(WaitStatus(window, item.status)) << Status(window);
        }
        // The menu text changes only after the command is handled, so it is polled. For example,
        // the word wrap row turns "Word&Wrap is On" into "Word&Wrap is Off".
        if (!item.after.empty()) {
            EXPECT_TRUE(driver::WaitUntil(
                [&] { return driver::FindMenuItem(window, item.after).has_value(); }, kStepWaitMs));
        }
    }
    // None of the chosen items, including the declined exit, may end the messenger.
    EXPECT_TRUE(messenger.Running());
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// Ctrl keys typed in the send window that the other suite does not type.
TEST_F(QuibblyCommandsTest, MoreCtrlKeysOfTheSendWindow) {
    driver::Process messenger;
    HWND window = Start(messenger, "60210 60211");
    ASSERT_NE(window, nullptr);
    HWND send = driver::FindChildById(window, kSendWindowId);
    ASSERT_NE(send, nullptr);
    // Each key below is typed into a send window that already holds text.
    ASSERT_TRUE(driver::SetText(send, "parked"));

    struct KeyCase {
        const char* name;
        UINT key;
        const char* status;
    };
    // Each case posts Ctrl plus its key to the send window and waits for the status it should
    // produce. The rows run in order against one messenger, and the last one saves the settings
    // file.
    const KeyCase cases[] = {
        {"user logs", 'O', "User Logs are OFF"},
        {"buffer", '1', "Saved to Buffer1 - type /CLEAR to clear Buffer1"},
        {"splash", 'G', "Splash is OFF"},
        {"pop-down", 'B', "PopDown is Enabled"},  // no settings file: it was off
        {"encryption", 'E', "Encryption is ON"},
        {"away delay", 'T', "Away On Delay = "},
        {"settings", 'F', "QuibblyD4.CFG Saved"},
    };
    for (const KeyCase& c : cases) {
        // SCOPED_TRACE names the key case in any failure inside this iteration.
        SCOPED_TRACE(c.name);
        PostCtrlKey(send, c.key);
        EXPECT_TRUE(WaitStatus(window, c.status)) << Status(window);
    }
    // This is read after the "settings" case has saved the file, so it reflects the splash case
    // earlier in the list.
    EXPECT_EQ(SettingsLine(31), "2");  // the splash switched off
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// Save Chat writes the screen file, and Ctrl+R puts it back into a cleared chat.
TEST_F(QuibblyCommandsTest, SaveChatAndShowChatLog) {
    driver::Process messenger;
    HWND window = Start(messenger, "60220 60221");
    ASSERT_NE(window, nullptr);
    // Save Chat writes SCREEN.TXT into the test folder. The file is read back only after the
    // status confirms the save.
    ASSERT_TRUE(driver::ChooseMenu(window, {"&Logs", "&Save Chat"}));
    ASSERT_TRUE(WaitStatus(window, "Chat dialog saved/appended to SCREEN.TXT"));
    const std::string screen = ReadFileBytes(folder_ / "SCREEN.TXT");
    // rfind from position 0 matches only at the very start, so a result of 0 means the file begins
    // with "Recorded on ".
    ASSERT_EQ(screen.rfind("Recorded on ", 0), 0u) << screen;

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Main", "&Clear Chat"}));
    // The chat must be seen empty first, so the later non-empty check can only pass because of
    // Ctrl+R.
    ASSERT_TRUE(driver::WaitUntil([&] { return Chat(window).empty(); }, kStepWaitMs));
    PostCtrlKey(driver::FindChildById(window, kSendWindowId), 'R');
    EXPECT_TRUE(driver::WaitUntil([&] { return !Chat(window).empty(); }, kStepWaitMs));
    // The reloaded chat must equal the saved file byte for byte.
    EXPECT_EQ(Chat(window), screen);
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// The chat saved through the save dialog over an existing file, then opened again.
TEST_F(QuibblyCommandsTest, SaveAsAndOpenFileRoundTrip) {
    // An existing file named saved.txt makes the save dialog ask whether to replace it.
    ASSERT_TRUE(WriteFileBytes(folder_ / "saved.txt", "old"));
    driver::Process messenger;
    HWND window = Start(messenger, "60230 60231");
    ASSERT_NE(window, nullptr);
    // Line breaks are written as CRLF, which is how the control returns them when the file is
    // compared later.
    const std::string chat = "first line\r\nsecond line\r\n";
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window, kChatWindowId), chat));

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Edit", "&Save as"}));
    HWND dialog = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, "Quibbly Save File Browser");
    ASSERT_NE(dialog, nullptr);
    HWND name_box = driver::FindChildById(dialog, kFileNameBoxId);
    ASSERT_NE(name_box, nullptr);
    // The dialog first offers its own default name, which is checked before the test overwrites
    // it.
    EXPECT_EQ(driver::GetText(name_box).value_or(""), "c_dialog.txt");
    // A full path is typed, so the dialog's current folder does not matter.
    ASSERT_TRUE(driver::SetText(name_box, folder_ / "saved.txt"));
    // Under Wine a clicked button leaves the dialog open; Enter in the name box takes the name.
    ASSERT_TRUE(driver::SendKeys(name_box, "{ENTER}", driver::Delivery::kPost));
    // The replace question is a separate dialog of the same process. The save dialog is skipped so
    // that it is not mistaken for the question.
    HWND replace = WaitQuestionBesides(messenger.pid(), dialog);
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(driver::PressBoxButton(replace, "Yes"));
    // Yes must close the save dialog before the status and file are checked.
    ASSERT_TRUE(driver::WaitGone(dialog));
    ASSERT_TRUE(WaitStatus(window, "saved.txt")) << Status(window);
    // The earlier "old" content is replaced entirely, not appended to.
    EXPECT_EQ(ReadFileBytes(folder_ / "saved.txt"), chat);
    // The drive's colon is shown as a semicolon.
    EXPECT_NE(Status(window).find(";\\"), std::string::npos) << Status(window);

    // The chat is overwritten with different text, so the check after opening can only pass if the
    // file's text was loaded.
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window, kChatWindowId), "to be replaced"));
    ASSERT_TRUE(driver::ChooseMenu(window, {"&Edit", "&Open File"}));
    dialog = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, "Quibbly Select File to Open");
    ASSERT_NE(dialog, nullptr);
    name_box = driver::FindChildById(dialog, kFileNameBoxId);
    // Opening asks no question, so Enter alone should close the dialog.
    ASSERT_TRUE(driver::SetText(name_box, folder_ / "saved.txt"));
    ASSERT_TRUE(driver::SendKeys(name_box, "{ENTER}", driver::Delivery::kPost));
    ASSERT_TRUE(driver::WaitGone(dialog));
    EXPECT_TRUE(WaitStatus(window, "Opened saved.txt")) << Status(window);
    EXPECT_EQ(Chat(window), chat);
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// The first choice adds the registry value (after Yes), the second offers to remove it.
TEST_F(QuibblyCommandsTest, RunOptionsTwice) {
    RemoveRunValue();
    driver::Process messenger;
    HWND window = Start(messenger, "60240 60241");
    ASSERT_NE(window, nullptr);
    struct Step {
        const char* name;
        const char* question;
        const char* status;
        bool value_after;
    };
    // Two steps in order: the first adds the value, and the second sees it and offers removal. Yes
    // is pressed each time.
    const Step steps[] = {
        {"add", "Make Quibbly Run on Win Start?", "Quibbly will Run on Windows Start", true},
        {"remove", "Stop Run on Win Start?", "Quibbly will not Run on Windows Start", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(driver::ChooseMenu(window, {"&Functions", "Run &Options"}));
        HWND box = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, "Quibbly Start Options");
        ASSERT_NE(box, nullptr);
        const auto info = driver::ReadMessageBox(box);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->text, s.question);
        ASSERT_TRUE(driver::PressBoxButton(box, "Yes"));
        EXPECT_TRUE(WaitStatus(window, s.status)) << Status(window);
        if (s.value_after) {
            // The value is the executable's full path in double quotes, as in
            // "<folder>\quibbly.exe" with the quotes included.
            EXPECT_EQ(RunValue(), "\"" + (folder_ / "quibbly.exe") + "\"");
        } else {
            EXPECT_FALSE(RunValue().has_value());
        }
    }
    // Clears the value again in case an EXPECT in the loop failed and left it behind.
    RemoveRunValue();
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// Printing shows the wrapped text while it asks, and puts the conversation back whatever the
// answer; the test prefix has no printer, so the print dialog (or Wine's note that there is no
// printer) is left with Cancel or OK.
TEST_F(QuibblyCommandsTest, PrintShowsTheWrappedTextAndRestoresTheChat) {
    driver::Process messenger;
    HWND window = Start(messenger, "60260 60261");
    ASSERT_NE(window, nullptr);
    HWND chat = driver::FindChildById(window, kChatWindowId);
    // The test line is 100 characters long. While the print question is shown, the messenger wraps
    // it to 80 plus 20, each line ending in CRLF, followed by an extra blank line.
    const std::string line(100, 'x');
    struct Case {
        const char* name;
        const char* answer;
        const char* status;
    };
    const Case cases[] = {
        {"cancel", "Cancel", "Print Job Canceled"},
        {"single spaced, no printer", "No", "No Printer Found or Canceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver::SetText(chat, line));
        ASSERT_TRUE(driver::ChooseMenu(window, {"&Logs", "&Print Chat"}));
        HWND box = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, "Print method");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(driver::ReadMessageBox(box)->text,
                  "CAUTION: If you have NO Printer - Click Cancel NOW\r\n"
                  "OR To Print Double Spaced - click YES -or- click NO");
        // The wrapped text is checked while the question box is still open, before any answer is
        // given.
        EXPECT_EQ(Chat(window), std::string(80, 'x') + "\r\n" + std::string(20, 'x') + "\r\n\r\n");
        ASSERT_TRUE(driver::PressBoxButton(box, c.answer));
        // Until the expected status appears, any further dialog the messenger opens (the print
        // dialog or the no-printer note) is dismissed. This uses the longer kStartWaitMs timeout.
        EXPECT_TRUE(driver::WaitUntil(
            [&] {
                if (HWND dialog = driver::FindMessageBox(messenger.pid())) {
                    // Cancel is tried first, and OK is used for a box that has only OK. Each press
                    // waits up to 1000 ms.
                    if (!driver::PressBoxButton(dialog, "Cancel", 1000))
                        driver::PressBoxButton(dialog, "OK", 1000);
                }
                return Status(window).find(c.status) != std::string::npos;
            },
            kStartWaitMs))
            << Status(window);
        // Whatever the answer, the chat returns to the original single line and its CRLF.
        EXPECT_EQ(Chat(window), line + "\r\n");
    }
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// A font taken with OK reaches both panes and the settings file; an empty send window then holds
// the blank that carries the text colour.
TEST_F(QuibblyCommandsTest, FontSetWithAnEmptySendWindow) {
    driver::Process messenger;
    HWND window = Start(messenger, "60270 60271");
    ASSERT_NE(window, nullptr);
    HWND send = driver::FindChildById(window, kSendWindowId);
    // The send window is emptied before the font is chosen, which is the case this test covers.
    ASSERT_TRUE(driver::SetText(send, ""));
    ASSERT_TRUE(driver::ChooseMenu(window, {"&Tools", "&Font Set"}));
    HWND dialog = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, "Font");
    ASSERT_NE(dialog, nullptr);
    // OK accepts whatever font the dialog offers, so no font is picked by name.
    ASSERT_TRUE(driver::PressBoxButton(dialog, "OK"));
    // A single blank in the send window is the expected result after the font change.
    EXPECT_TRUE(driver::WaitText(send, " ", kStepWaitMs)) << driver::GetText(send).value_or("");
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
    EXPECT_NE(SettingsLine(13), "");   // the face name
    EXPECT_NE(SettingsLine(22), "0");  // its height
}

// Find marks the whole word, not the longer word before it; F9 runs to the end of the search.
TEST_F(QuibblyCommandsTest, FindMarksAWholeWord) {
    driver::Process messenger;
    HWND window = Start(messenger, "60250 60251");
    ASSERT_NE(window, nullptr);
    HWND send = driver::FindChildById(window, kSendWindowId);
    // "youth" starts with "you" but is not the whole word, so Find must pass over it to reach
    // "YOU".
    ASSERT_TRUE(driver::SetText(driver::FindChildById(window, kChatWindowId),
                                "youth club\r\nsee YOU later\r\n"));
    // The text to find is taken from the send window.
    ASSERT_TRUE(driver::SetText(send, "you"));

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Edit", "&Find"}));
    ASSERT_TRUE(WaitStatus(window, "Text Found!")) << Status(window);
    // "youth club" and its line break are 11 characters in the control; "YOU" follows "see ".
    EXPECT_EQ(ChatSelection(window), std::make_pair(15, 18));
    // An empty path means no screenshot is wanted, and only then is the screenshot skipped.
    const std::string shot = wine_support::ScreenshotPath("quibbly-find.png");
    if (!shot.empty())
        driver::SaveScreenshot(window, shot);

    // F9 is posted to the send window, and the search is expected to run to its end.
    ASSERT_TRUE(driver::SendKey(send, VK_F9, driver::Delivery::kPost));
    EXPECT_TRUE(WaitStatus(window, "End of Search!")) << Status(window);
    // At the end of the search the send window is left empty.
    EXPECT_TRUE(driver::WaitText(send, "", kStepWaitMs));

    // F8 with the send window now empty asks for a text.
    ASSERT_TRUE(driver::SendKey(send, VK_F8, driver::Delivery::kPost));
    // With the send window empty, F8 brings up the same box as choosing Find from the menu with no
    // text.
    HWND box = driver::WaitMessageBox(messenger.pid(), kStepWaitMs, "quibbly");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(driver::ReadMessageBox(box)->text, "Enter Text to Find\r\nin Send Window");
    ASSERT_TRUE(driver::PressBoxButton(box, "OK"));
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

}  // namespace
