// The messenger's real exe under Wine: start-up in a fresh folder, its files, ports, a second
// copy, a busy port, exit and the layout, driven like a user.
#include <windows.h>
#include <winsock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/line_split.h"
#include "fakes/fake_http_server.h"
#include "messenger/win/ids.h"
#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

using wine_support::FileExists;
using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

constexpr char kTitle[] = "Quibbly v6.04 - Serverless Popup Messenger 2012";
constexpr DWORD kStartWaitMs = 30000;

// The address service answers as the real one does, in one chunk.
FakeHttpReply AddressReply() {
    FakeHttpReply reply;
    reply.chunks = {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Current IP "
                    "Address: 203.0.113.5</body></html>\r\n"};
    reply.pause_ms = 0;
    return reply;
}

class QuibblyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("quibbly.exe").c_str(),
                              (folder_ / "quibbly.exe").c_str(), FALSE));
        ASSERT_TRUE(WriteFileBytes(folder_ / "QuibblyHosts.ini",
                                   "[Hosts]\r\nCheckIP=127.0.0.1:" +
                                       std::to_string(server_.port()) + "\r\n"));
    }

    // Starts the messenger and waits until its sockets are open; the main window, or nullptr.
    HWND Start(driver::Process& process, const std::string& arguments = {}) {
        if (!process.Start(folder_ / "quibbly.exe", arguments, folder_.path())) return nullptr;
        HWND window = driver::WaitWindow(kTitle, kStartWaitMs, process.pid());
        if (!window) return nullptr;
        const bool sockets_open = driver::WaitUntil(
            [&] { return Status(window).find(" active on P") != std::string::npos; },
            kStartWaitMs);
        return sockets_open ? window : nullptr;
    }

    static std::string Status(HWND window) {
        HWND bar = driver::FindChildById(window, kStatusBarId);
        return bar ? driver::StatusText(bar).value_or("") : "";
    }

    static std::string Chat(HWND window) {
        return driver::GetText(driver::FindChildById(window, kChatWindowId)).value_or("");
    }

    // "&Exit Quibbly", Yes to "Are you sure?": the exit code.
    static std::optional<DWORD> ExitByMenu(driver::Process& process, HWND window) {
        EXPECT_TRUE(driver::ChooseMenu(window, {"&Main", "&Exit Quibbly"}));
        HWND box = driver::WaitMessageBox(process.pid(), 10000);
        EXPECT_NE(box, nullptr);
        if (!box) return std::nullopt;
        const auto info = driver::ReadMessageBox(box);
        EXPECT_TRUE(info);
        if (info) {
            EXPECT_EQ(info->caption, "Request to Close Quibbly");
            EXPECT_EQ(info->text, "Are you sure?");
        }
        EXPECT_TRUE(driver::PressBoxButton(box, "Yes"));
        return process.WaitExit(15000);
    }

    std::string SettingsLine(int n) const {
        return LineAt(ReadFileBytes(folder_ / "QuibblyD4.cfg"), n);
    }

    FakeHttpServer server_{AddressReply(), 120000};
    wine_support::TempFolder folder_;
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

}  // namespace
