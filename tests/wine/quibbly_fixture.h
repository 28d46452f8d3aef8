// A fresh folder with the messenger's real exe and a services file pointing the address check at
// a loopback server; starting it, reading its window and leaving it by the menu.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "common/line_split.h"
#include "fakes/fake_http_server.h"
#include "messenger/win/ids.h"
#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace quibbly_fixture {

inline constexpr char kTitle[] = "Quibbly v6.04 - Serverless Popup Messenger 2012";
inline constexpr DWORD kStartWaitMs = 30000;
inline constexpr DWORD kStepWaitMs = 10000;

// The address service answers as the real one does, in one chunk.
inline FakeHttpReply AddressReply() {
    FakeHttpReply reply;
    reply.chunks = {
        "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Current IP "
        "Address: 203.0.113.5</body></html>\r\n"};
    reply.pause_ms = 0;
    return reply;
}

class QuibblyFixture : public ::testing::Test {
  protected:
    // `program`: the built exe that the folder gets as quibbly.exe.
    explicit QuibblyFixture(const char* program = "quibbly.exe") : program_(program) {}

    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram(program_).c_str(),
                              (folder_ / "quibbly.exe").c_str(), FALSE));
        ASSERT_TRUE(wine_support::WriteFileBytes(
            folder_ / "QuibblyHosts.ini",
            "[Hosts]\r\nCheckIP=127.0.0.1:" + std::to_string(server_.port()) + "\r\n"));
    }

    // Starts the messenger and waits until its sockets are open; the main window, or nullptr.
    HWND Start(driver::Process& process, const std::string& arguments = {}) {
        if (!process.Start(folder_ / "quibbly.exe", arguments, folder_.path()))
            return nullptr;
        HWND window = driver::WaitWindow(kTitle, kStartWaitMs, process.pid());
        if (!window)
            return nullptr;
        const bool sockets_open = driver::WaitUntil(
            [&] { return Status(window).find(" active on P") != std::string::npos; }, kStartWaitMs);
        return sockets_open ? window : nullptr;
    }

    static std::string Status(HWND window) {
        HWND bar = driver::FindChildById(window, kStatusBarId);
        return bar ? driver::StatusText(bar).value_or("") : "";
    }

    // The status bar comes to hold `text` (after the status clock's prefix).
    static bool WaitStatus(HWND window, const std::string& text, DWORD timeout_ms = kStepWaitMs) {
        return driver::WaitUntil([&] { return Status(window).find(text) != std::string::npos; },
                                 timeout_ms);
    }

    static std::string Chat(HWND window) {
        return driver::GetText(driver::FindChildById(window, kChatWindowId)).value_or("");
    }

    // "&Exit Quibbly", Yes to "Are you sure?": the exit code.
    static std::optional<DWORD> ExitByMenu(driver::Process& process, HWND window) {
        EXPECT_TRUE(driver::ChooseMenu(window, {"&Main", "&Exit Quibbly"}));
        HWND box = driver::WaitMessageBox(process.pid(), kStepWaitMs, "Request to Close Quibbly");
        EXPECT_NE(box, nullptr);
        if (!box)
            return std::nullopt;
        const auto info = driver::ReadMessageBox(box);
        EXPECT_TRUE(info);
        if (info) {
            EXPECT_EQ(info->text, "Are you sure?");
        }
        EXPECT_TRUE(driver::PressBoxButton(box, "Yes"));
        return process.WaitExit(15000);
    }

    std::string SettingsLine(int n) const {
        return LineAt(wine_support::ReadFileBytes(folder_ / "QuibblyD4.cfg"), n);
    }

    const char* program_;
    FakeHttpServer server_{AddressReply(), 300000};
    wine_support::TempFolder folder_;
};

// Ctrl+`key` typed in `control` as a user does: Ctrl down, the key down and up, Ctrl up.
inline void PostCtrlKey(HWND control, UINT key) {
    PostMessageA(control, WM_KEYDOWN, VK_CONTROL, 1);
    PostMessageA(control, WM_KEYDOWN, key, 1);
    PostMessageA(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    PostMessageA(control, WM_KEYUP, VK_CONTROL, 1 | (1u << 30) | (1u << 31));
}

}  // namespace quibbly_fixture
