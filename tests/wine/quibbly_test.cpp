// The messenger's real exe under Wine: start-up in a fresh folder, its files, ports, a second
// copy, a busy port, exit and the layout, driven like a user.
#include <windows.h>
#include <winsock.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/line_split.h"
#include "tests/wine/quibbly_fixture.h"

namespace {

using namespace quibbly_fixture;
using wine_support::FileExists;
using wine_support::ReadFileBytes;

class QuibblyTest : public QuibblyFixture {
  protected:
    // The status bar of `window`, raised above every other window so that the screen shows it.
    static HWND RaisedStatusBar(HWND window) {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return driver::FindChildById(window, kStatusBarId);
    }
};

TEST_F(QuibblyTest, StartsInAnEmptyFolderAndSavesItsFilesOnExit) {
    driver::Process messenger;
    HWND window = Start(messenger);
    ASSERT_NE(window, nullptr);

    const std::string chat = Chat(window);
    EXPECT_NE(chat.find("Todays Date is: "), std::string::npos) << chat;
    EXPECT_NE(chat.find("Quibbly v6.04 started at: "), std::string::npos) << chat;
    EXPECT_NE(chat.find("Standby while Quibbly obtains your IP address....."), std::string::npos);
    EXPECT_NE(chat.find("Your WAN IP is: 203.0.113.5"), std::string::npos) << chat;
    EXPECT_NE(chat.find("Problems? No Echo back from the remote?"), std::string::npos);
    const std::string status = Status(window);
    EXPECT_NE(status.find("  |  UDP S_"), std::string::npos) << status;
    EXPECT_NE(status.find(" active on P54538 and S_"), std::string::npos) << status;
    EXPECT_NE(status.find(" active on P54539"), std::string::npos) << status;
    // The default book is there at once, and picked.
    EXPECT_EQ(ReadFileBytes(folder_ / "QuibblyA.cfg"), "127.0.0.1      <localhost>\r\n");
    HWND picker = driver::FindChildById(window, kAddressPickerId);
    EXPECT_EQ(driver::Items(picker), std::vector<std::string>{"127.0.0.1      <localhost>"});
    EXPECT_EQ(driver::Selection(picker), 0);
    // The request named the service's host in the standard form.
    ASSERT_FALSE(server_.requests().empty());
    EXPECT_EQ(server_.requests().front(), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");

    EXPECT_EQ(ExitByMenu(messenger, window), 0u);

    const std::string settings = ReadFileBytes(folder_ / "QuibblyD4.cfg");
    EXPECT_EQ(SplitCrLfLines(settings).size(), 38u);
    EXPECT_EQ(settings.substr(settings.size() - 2), "\r\n");
    EXPECT_EQ(SettingsLine(13), "System");
    EXPECT_EQ(SettingsLine(14), "14547707");
    EXPECT_EQ(SettingsLine(15), "NAME HERE");
    EXPECT_EQ(SettingsLine(27), "180000");
    EXPECT_EQ(SettingsLine(28), "54538");
    EXPECT_EQ(SettingsLine(29), "54539");
    EXPECT_EQ(ReadFileBytes(folder_ / "QuibblyA.cfg"), "127.0.0.1      <localhost>\r\n");
}

// An address service that takes seconds to answer holds up nothing: the window answers while
// the start-up check waits for the reply (the driver's watchdog fails the test otherwise).
TEST_F(QuibblyTest, TheWindowAnswersWhileTheAddressServiceIsSlow) {
    FakeHttpReply slow = AddressReply();
    slow.pause_ms = 4000;
    FakeHttpServer slow_server(slow, 300000);
    ASSERT_TRUE(wine_support::WriteFileBytes(
        folder_ / "QuibblyHosts.ini",
        "[Hosts]\r\nCheckIP=127.0.0.1:" + std::to_string(slow_server.port()) + "\r\n"));
    driver::Process messenger;
    HWND window = Start(messenger, "60160 60161");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(slow_server.requests().size(), 1u);
    EXPECT_NE(Chat(window).find("Your WAN IP is: 203.0.113.5"), std::string::npos) << Chat(window);
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

TEST_F(QuibblyTest, SecondCopyIsRefused) {
    driver::Process first;
    HWND window = Start(first, "60100 60101");
    ASSERT_NE(window, nullptr);

    driver::Process second;
    ASSERT_TRUE(second.Start(folder_ / "quibbly.exe", "60102 60103", folder_.path()));
    HWND box = driver::WaitMessageBox(second.pid(), kStartWaitMs);
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caption, "quibbly");
    EXPECT_EQ(info->text, "Quibbly is already running!");
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));
    EXPECT_EQ(second.WaitExit(10000), 0u);
    EXPECT_TRUE(first.Running());

    EXPECT_EQ(ExitByMenu(first, window), 0u);
}

TEST_F(QuibblyTest, PortsFromTheCommandLineAreSavedAndReused) {
    {
        driver::Process messenger;
        HWND window = Start(messenger, "60110 60111");
        ASSERT_NE(window, nullptr);
        EXPECT_NE(Status(window).find("active on P60110 and S_"), std::string::npos);
        EXPECT_EQ(ExitByMenu(messenger, window), 0u);
        EXPECT_EQ(SettingsLine(28), "60110");
        EXPECT_EQ(SettingsLine(29), "60111");
    }
    // A single argument is ignored; the saved pair stands.
    driver::Process messenger;
    HWND window = Start(messenger, "60000");
    ASSERT_NE(window, nullptr);
    const std::string status = Status(window);
    EXPECT_NE(status.find("active on P60110 and S_"), std::string::npos) << status;
    EXPECT_NE(status.find("active on P60111"), std::string::npos) << status;
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

TEST_F(QuibblyTest, BusyMessagePortEndsTheProgramWithoutSaving) {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    SOCKET holder = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(60120);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    driver::Process messenger;
    ASSERT_TRUE(messenger.Start(folder_ / "quibbly.exe", "60120 60121", folder_.path()));
    EXPECT_EQ(messenger.WaitExit(kStartWaitMs), 0u);
    EXPECT_FALSE(FileExists(folder_ / "QuibblyD4.cfg"));

    closesocket(holder);
    WSACleanup();
}

// One datagram to 127.0.0.1:`port`, as a peer that is not a copy of the messenger might send it.
bool SendRawDatagram(u_short port, const std::string& bytes) {
    WSADATA data{};
    if (WSAStartup(0x0101, &data) != 0)
        return false;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    const bool sent = s != INVALID_SOCKET &&
                      sendto(s, bytes.data(), static_cast<int>(bytes.size()), 0,
                             reinterpret_cast<sockaddr*>(&to), sizeof to) ==
                          static_cast<int>(bytes.size());
    closesocket(s);
    WSACleanup();
    return sent;
}

// A name field with CR, LF, NUL and BEL in it reaches the book, the buttons and the chat as
// one line, with spaces in their place; the files read back whole after a restart.
TEST_F(QuibblyTest, ControlCharactersOfAReceivedNameNeverBreakTheFiles) {
    using namespace std::string_literals;
    const std::string header = "127.0.0.1      <a\r\nb\0c\a>      "s;
    // The sender takes the place of the book's entry for its address.
    const std::string entry = "127.0.0.1      <a  b c >      ";
    {
        driver::Process messenger;
        HWND window = Start(messenger, "60150 60151");
        ASSERT_NE(window, nullptr);
        // Cloaked, it sends no echo, which would come back to itself on loopback.
        ASSERT_TRUE(driver::ChooseMenu(window, {"&Functions", "&Cloak is Off"}));
        ASSERT_TRUE(WaitStatus(window, "Cloaking is ON"));

        ASSERT_TRUE(SendRawDatagram(60150, header + " hi"));
        HWND picker = driver::FindChildById(window, kAddressPickerId);
        EXPECT_TRUE(driver::WaitUntil(
            [&] { return driver::Items(picker) == std::vector<std::string>{entry}; }, kStepWaitMs))
            << ::testing::PrintToString(driver::Items(picker));
        ASSERT_TRUE(SendRawDatagram(60151, header + " yo"));
        EXPECT_TRUE(driver::WaitUntil(
            [&] { return Chat(window).find("Echo from <a  b c > :  yo") != std::string::npos; },
            kStepWaitMs))
            << Chat(window);
        EXPECT_EQ(ExitByMenu(messenger, window), 0u);
    }
    EXPECT_EQ(ReadFileBytes(folder_ / "QuibblyA.cfg"), entry + "\r\n");
    const std::vector<std::string> buttons =
        SplitCrLfLines(ReadFileBytes(folder_ / "QuibblyB.cfg"));
    ASSERT_EQ(buttons.size(), 10u);
    EXPECT_EQ(buttons[0], "<a  b c >");
    EXPECT_EQ(buttons[1], "127.0.0.1");

    driver::Process messenger;
    HWND window = Start(messenger, "60150 60151");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(driver::Items(driver::FindChildById(window, kAddressPickerId)),
              std::vector<std::string>{entry});
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
    EXPECT_EQ(SplitCrLfLines(ReadFileBytes(folder_ / "QuibblyB.cfg")), buttons);
}

TEST_F(QuibblyTest, LayoutFollowsTheWindowSize) {
    driver::Process messenger;
    HWND window = Start(messenger, "60130 60131");
    ASSERT_NE(window, nullptr);
    HWND picker = driver::FindChildById(window, kAddressPickerId);
    HWND button1 = driver::FindChildById(window, kQuickButtonFirstId);
    HWND button2 = driver::FindChildById(window, kQuickButtonFirstId + 1);
    const RECT outer = *driver::WindowRect(window);
    const RECT picker_before = *driver::WindowRect(picker);
    const RECT b1_before = *driver::WindowRect(button1);

    // Wider by 100: the picker moves right by 100 and each user button grows by 20.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::WindowRect(picker)->left == picker_before.left + 100; }, 5000));
    const RECT b1 = *driver::WindowRect(button1);
    const RECT b2 = *driver::WindowRect(button2);
    EXPECT_EQ(b1.right - b1.left, b1_before.right - b1_before.left + 20);
    EXPECT_EQ(b2.right - b2.left, b1.right - b1.left);
    const std::string shot = wine_support::ScreenshotPath("quibbly-wide.png");
    if (!shot.empty()) driver::SaveScreenshot(window, shot);

    // Smaller than the creation size: it springs back to 700 x 430.
    SetWindowPos(window, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver::WaitUntil(
        [&] {
            const RECT r = *driver::WindowRect(window);
            return r.right - r.left == 700 && r.bottom - r.top == 430;
        },
        5000));

    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

TEST_F(QuibblyTest, TheTickingStatusClockShowsWhatAWholeRepaintShows) {
    // Each second the window paints only the clock at the head of the status line; the bar as
    // shown must be the bar painted whole.
    driver::Process messenger;
    HWND window = Start(messenger, "60130 60131");
    ASSERT_NE(window, nullptr);
    HWND bar = RaisedStatusBar(window);
    ASSERT_NE(bar, nullptr);
    const auto next_second = [&] {
        const std::string shown = Status(window);
        return driver::WaitUntil([&] { return Status(window) != shown; }, 3000);
    };
    // The bar as shown once two looks 150 ms apart agree under one status text (the window's
    // surface reaches the screen a moment after its paint), and that text.
    const auto settled = [&]() -> std::optional<std::pair<std::string, std::vector<uint32_t>>> {
        for (int look = 0; look < 6; ++look) {
            const std::string text = Status(window);
            const auto first = driver::ScreenPixels(bar);
            Sleep(150);
            const auto second = driver::ScreenPixels(bar);
            if (first && second && *first == *second && Status(window) == text)
                return std::make_pair(text, *first);
        }
        return std::nullopt;
    };
    // Let the clock tick twice with the rest of the line unchanged.
    ASSERT_TRUE(next_second());
    ASSERT_TRUE(next_second());
    bool compared = false;
    for (int attempt = 0; attempt < 10 && !compared; ++attempt) {
        ASSERT_TRUE(next_second());
        const auto ticked = settled();
        ASSERT_TRUE(ticked);
        InvalidateRect(bar, nullptr, TRUE);
        ASSERT_TRUE(driver::WaitUntil([&] { return !GetUpdateRect(bar, nullptr, FALSE); }, 3000));
        const auto whole = settled();
        ASSERT_TRUE(whole);
        if (whole->first != ticked->first)
            continue;  // the clock moved on in between: again
        compared = true;
        EXPECT_TRUE(whole->second == ticked->second)
            << "status line as shown after the tick: " << ticked->first;
    }
    EXPECT_TRUE(compared);
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

TEST_F(QuibblyTest, TheStatusBarShowsItsTipUnderTheMouse) {
    driver::Process messenger;
    HWND window = Start(messenger, "60132 60133");
    ASSERT_NE(window, nullptr);
    HWND bar = RaisedStatusBar(window);
    ASSERT_NE(bar, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(bar, &client));
    POINT at{client.right / 2, client.bottom / 2};
    ASSERT_TRUE(ClientToScreen(bar, &at));
    // The tip of the messenger's thread that is shown, as text.
    const auto shown_tip = [&]() -> std::string {
        HWND tip = nullptr;
        while ((tip = FindWindowExA(nullptr, tip, "tooltips_class32", nullptr))) {
            DWORD pid = 0;
            GetWindowThreadProcessId(tip, &pid);
            if (pid == messenger.pid() && IsWindowVisible(tip))
                return driver::GetText(tip).value_or("");
        }
        return {};
    };
    // A mouse resting on the bar: moved there and nudged, as a hand does.
    bool shown = false;
    for (int nudge = 0; nudge < 20 && !shown; ++nudge) {
        SetCursorPos(at.x + nudge % 2, at.y);
        shown = driver::WaitUntil([&] { return !shown_tip().empty(); }, 500);
    }
    EXPECT_EQ(shown_tip(), "Program alerts will appear in the Status Bar");
    SetCursorPos(0, 0);
    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

TEST_F(QuibblyTest, SwitchItemsChangeTheirCaptionsAndTheTitle) {
    driver::Process messenger;
    HWND window = Start(messenger, "60140 60141");
    ASSERT_NE(window, nullptr);
    auto caption_is = [&](const std::vector<std::string>& path) {
        return driver::WaitUntil([&] { return driver::FindMenuItem(window, path).has_value(); },
                                 5000);
    };
    EXPECT_TRUE(caption_is({"&Network", "&Monitoring is ON"}));
    EXPECT_TRUE(caption_is({"&Functions", "Multi Instance is Off"}));

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Network", "&Monitoring is ON"}));
    EXPECT_TRUE(caption_is({"&Network", "&Monitoring is OFF"}));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return Status(window).find("  |  UDP Sockets Closed") != std::string::npos; },
        5000))
        << Status(window);
    ASSERT_TRUE(driver::ChooseMenu(window, {"&Network", "&Monitoring is OFF"}));
    EXPECT_TRUE(caption_is({"&Network", "&Monitoring is ON"}));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return Status(window).find("active on P60140 and S_") != std::string::npos; }, 5000))
        << Status(window);

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Functions", "Multi Instance is Off"}));
    EXPECT_TRUE(caption_is({"&Functions", "Multi Instance is ON"}));
    const std::string multi =
        "Quibbly v6.04 (MI) - Serverless Popup Messenger 2012   [P1: 60140, P2: 60141]";
    EXPECT_TRUE(driver::WaitText(window, multi, 5000)) << driver::GetText(window).value_or("");

    // A second copy now starts beside it (it has its own ports).
    driver::Process second;
    HWND second_window = nullptr;
    if (second.Start(folder_ / "quibbly.exe", "60142 60143", folder_.path())) {
        second_window = driver::WaitWindow(kTitle, kStartWaitMs, second.pid());
    }
    EXPECT_NE(second_window, nullptr);
    EXPECT_EQ(driver::FindMessageBox(second.pid()), nullptr);
    second.Kill();

    // The close box hides the window to the notification area; the program runs on.
    ASSERT_TRUE(driver::PostClose(window));
    EXPECT_TRUE(driver::WaitGone(window, 5000));
    EXPECT_TRUE(messenger.Running());

    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

// The window commands of the menus, each checked by its status text and its new caption.
TEST_F(QuibblyTest, WindowCommandsOfTheMenus) {
    driver::Process messenger;
    HWND window = Start(messenger);
    ASSERT_NE(window, nullptr);

    struct MenuCase {
        const char* name;
        std::vector<std::string> path;
        const char* status;
        std::vector<std::string> after;  // the item as it then reads; empty: unchanged
    };
    const MenuCase cases[] = {
        {"clear chat", {"&Main", "&Clear Chat"}, "Chat Window Cleared", {}},
        {"word wrap off", {"&Edit", "Word&Wrap is On"}, "WordWrap is Off",
         {"&Edit", "Word&Wrap is Off"}},
        {"word wrap on", {"&Edit", "Word&Wrap is Off"}, "WordWrap is On",
         {"&Edit", "Word&Wrap is On"}},
        {"on top off", {"&Tools", "&On Top is On"}, "Quibbly NOT On Top",
         {"&Tools", "&OnTop is Off"}},
        {"on top on", {"&Tools", "&OnTop is Off"}, "Quibbly Now On Top",
         {"&Tools", "&On Top is On"}},
        {"to taskbar", {"&Tools", "Minimize to &Tray is ON"}, "Minimize to Taskbar is ON",
         {"&Tools", "Minimize to &Taskbar is ON"}},
        {"to tray", {"&Tools", "Minimize to &Taskbar is ON"}, "Minimize to ToolTray is ON",
         {"&Tools", "Minimize to &Tray is ON"}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver::ChooseMenu(window, c.path));
        EXPECT_TRUE(driver::WaitUntil(
            [&] { return Status(window).find(c.status) != std::string::npos; }, 5000))
            << Status(window);
        if (!c.after.empty()) {
            EXPECT_TRUE(driver::FindMenuItem(window, c.after).has_value());
        }
    }
    EXPECT_EQ(Chat(window), "");
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Functions", "&HotKeys"}));
    HWND hotkeys = driver::WaitWindow("HotKeys", 5000, messenger.pid());
    ASSERT_NE(hotkeys, nullptr);
    HWND text = driver::FindChildById(hotkeys, kHotkeysTextId);
    const std::string shown = driver::GetText(text).value_or("");
    EXPECT_EQ(shown.rfind("Ctrl+B  Block PopDowns", 0), 0u) << shown;
    EXPECT_NE(shown.find("Alt+Enter to add CRLF"), std::string::npos) << shown;

    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
    // The switches are saved: word wrap on (19), on top (18), to the tray (25).
    EXPECT_EQ(SettingsLine(18), "1");
    EXPECT_EQ(SettingsLine(19), "1");
    EXPECT_EQ(SettingsLine(25), "1");
}

// Ctrl keys typed in the send window reach their commands.
TEST_F(QuibblyTest, CtrlKeysOfTheSendWindow) {
    driver::Process messenger;
    HWND window = Start(messenger);
    ASSERT_NE(window, nullptr);
    HWND send = driver::FindChildById(window, kSendWindowId);
    ASSERT_NE(send, nullptr);

    struct KeyCase {
        const char* name;
        UINT key;
        const char* status;  // nullptr: none to wait for
        const char* chat;    // a text the chat then holds, or nullptr
    };
    const KeyCase cases[] = {
        {"clear chat", '2', "Chat Window Cleared", nullptr},
        {"pause", '3', nullptr, "Polling Disabled at "},
        {"resume", '3', nullptr, "Polling Enabled at "},
        {"first icon", 'I', "Icon #1 Installed", nullptr},  // no settings file: icon 0
        {"next icon", 'I', "Icon #2 Installed", nullptr},
        {"skip a line", 'J', "Skip a Line is On", nullptr},
        {"no skip", 'J', "Skip a Line is OFF", nullptr},
        {"stock font", '7', "Send Font set to System Default", nullptr},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PostCtrlKey(send, c.key);
        if (c.status) {
            EXPECT_TRUE(driver::WaitUntil(
                [&] { return Status(window).find(c.status) != std::string::npos; }, 5000))
                << Status(window);
        }
        if (c.chat) {
            EXPECT_TRUE(driver::WaitUntil(
                [&] { return Chat(window).find(c.chat) != std::string::npos; }, 5000))
                << Chat(window);
        }
    }

    // Ctrl+4 names the program folder in the title for two seconds.
    PostCtrlKey(send, '4');
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            return driver::GetText(window).value_or("").rfind("Quibbly's Folder is ", 0) == 0;
        },
        5000));
    EXPECT_TRUE(driver::WaitText(window, kTitle, 10000));

    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
    EXPECT_EQ(SettingsLine(36), "2");  // the icon chosen by Ctrl+I
}

// The chat saved to the screen file, Ctrl+N's backups, and a companion program started with
// its exact command line.
TEST_F(QuibblyTest, LogsBackupsAndCompanions) {
    ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("fake_companion.exe").c_str(),
                          (folder_ / "IPKEEP.EXE").c_str(), FALSE));
    driver::Process messenger;
    HWND window = Start(messenger);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Logs", "&Save Chat"}));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return Status(window).find("Chat dialog saved/appended") != std::string::npos; },
        5000));
    const std::string screen = ReadFileBytes(folder_ / "SCREEN.TXT");
    EXPECT_EQ(screen.rfind("Recorded on ", 0), 0u) << screen;
    EXPECT_NE(screen.find("Your WAN IP is: 203.0.113.5"), std::string::npos) << screen;

    PostCtrlKey(driver::FindChildById(window, kSendWindowId), 'N');
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return Status(window).find("Backups completed!") != std::string::npos; }, 10000));
    EXPECT_EQ(ReadFileBytes(folder_ / "QUIBBLYA.BU"), "127.0.0.1      <localhost>\r\n");
    EXPECT_EQ(ReadFileBytes(folder_ / "SCREEN_DB.TXT"), screen);
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder_ / "QB_BACKUPS\\QUIBBLYA_*.BAK").c_str(), &found);
    EXPECT_NE(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);

    ASSERT_TRUE(driver::ChooseMenu(window, {"&Widgets", "&IPKEEP"}));
    EXPECT_TRUE(driver::WaitUntil([&] { return FileExists(folder_ / "companion.log"); }, 10000));
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            const std::string log = ReadFileBytes(folder_ / "companion.log");
            return log == folder_ / "IPKEEP.EXE\r\n";
        },
        5000))
        << ReadFileBytes(folder_ / "companion.log");

    // A companion that is not there: its box.
    ASSERT_TRUE(driver::ChooseMenu(window, {"&Widgets", "&VOIP"}));
    HWND box = driver::WaitMessageBox(messenger.pid(), 10000);
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caption, "quibbly");
    EXPECT_EQ(info->text, "RU_VAZI.EXE NOT Found!");
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));

    EXPECT_EQ(ExitByMenu(messenger, window), 0u);
}

}  // namespace
