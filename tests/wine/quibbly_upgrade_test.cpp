// The messenger's "&UpGrade" under Wine: the real exe (the twin that trusts the test key) against a
// loopback upgrade server, from the menu to "most recent", a refusal or the helper's swap.
#include <windows.h>
#include <tlhelp32.h>
#include <winsock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"
#include "tests/driver/driver.h"
#include "tests/wine/quibbly_fixture.h"
#include "tests/wine/wine_support.h"

namespace {

using namespace quibbly_fixture;
using wine_support::FileExists;
using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

// A check takes about 9 s per file fetched (a 0.5 s try, 1 s after the request, 7 s of quiet).
constexpr DWORD kCheckWaitMs = 60000;
constexpr char kMostRecent[] = "Your version is the most recent!";

std::string Reply(const std::string& status, const std::string& body, size_t length) {
    return "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
           body;
}
std::string Ok(const std::string& body) { return Reply("200 OK", body, body.size()); }
const std::string kNotFound = Reply("404 Not Found", "", 0);

// The stand-in that the upgrade replaces the messenger with, and its test-key signature made by
// the build.
const std::string& NewProgram() {
    static const std::string bytes = ReadFileBytes(wine_support::BuiltProgram("fake_quibbly.exe"));
    return bytes;
}
const std::string& NewProgramSignature() {
    static const std::string bytes =
        ReadFileBytes(wine_support::BuiltProgram("fake_quibbly.exe.sig"));
    return bytes;
}

// The process named `exe` that `parent` started, or 0.
DWORD ChildProcess(DWORD parent, const std::string& exe) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    DWORD found = 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more && !found;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent && lstrcmpiA(entry.szExeFile, exe.c_str()) == 0)
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

class QuibblyUpgradeTest : public QuibblyFixture {
protected:
    QuibblyUpgradeTest() : QuibblyFixture("quibbly_testkey.exe") {}

    void SetUp() override {
        QuibblyFixture::SetUp();
        ASSERT_FALSE(NewProgram().empty());
        ASSERT_FALSE(NewProgramSignature().empty());
        running_ = ReadFileBytes(folder_ / "quibbly.exe");
        ASSERT_FALSE(running_.empty());
    }

    void TearDown() override {
        // A messenger a failed test left behind. The stand-in the helper starts ends by itself.
        if (messenger_.Running()) driver::KillProcess(messenger_.pid());
    }

    // Starts the messenger with its upgrade server on 127.0.0.1:`port`, waits for its sockets,
    // turns monitoring off and chooses "&UpGrade". The main window, or nullptr.
    HWND StartCheck(uint16_t port) {
        if (!WriteFileBytes(folder_ / "QuibblyHosts.ini",
                            "[Hosts]\r\nCheckIP=127.0.0.1:" + std::to_string(server_.port()) +
                                "\r\nUpgrade=127.0.0.1:" + std::to_string(port) + "\r\n")) {
            return nullptr;
        }
        if (!messenger_.Start(folder_ / "quibbly.exe", "", folder_.path())) return nullptr;
        HWND window = driver::WaitWindow(kTitle, kStartWaitMs, messenger_.pid());
        if (!window || !WaitStatus(window, " active on P", kStartWaitMs)) return nullptr;
        EXPECT_TRUE(driver::ChooseMenu(window, {"&Network", "&Monitoring is ON"}));
        EXPECT_TRUE(WaitCaption(window, {"&Network", "&Monitoring is OFF"}));
        if (!Upgrade(window)) return nullptr;
        return window;
    }

    static bool Upgrade(HWND window) {
        return driver::WaitUntil(
                   [&] {
                       const auto item = driver::FindMenuItem(window, {"&Functions", "&UpGrade"});
                       return item && !item->grayed;
                   },
                   kStartWaitMs) &&
               driver::ChooseMenu(window, {"&Functions", "&UpGrade"});
    }

    static bool WaitCaption(HWND window, const std::vector<std::string>& path) {
        return driver::WaitUntil([&] { return driver::FindMenuItem(window, path).has_value(); },
                                 kStartWaitMs);
    }


    // The messenger after a check that kept it: monitoring on again (the check's last step), its
    // program unchanged, no download left over.
    void ExpectKeptAndMonitoring(HWND window) {
        EXPECT_TRUE(WaitCaption(window, {"&Network", "&Monitoring is ON"}));
        EXPECT_EQ(ReadFileBytes(folder_ / "quibbly.exe"), running_);
        EXPECT_FALSE(FileExists(folder_ / "quibbly.upg"));
        EXPECT_TRUE(messenger_.Running());
    }

    driver::Process messenger_;
    std::string running_;
};

// The rules of the check (the 7 s of quiet after the last data, the try counter, every refusal)
// are the core's, shown with the fake clock natively and against the Win32 halves in
// core_win_test; here one of each outcome shows the wiring of the real program.
TEST_F(QuibblyUpgradeTest, SameProgramIsTheMostRecent) {
    FakeHttpReply reply;
    reply.chunks = {Ok(running_)};
    reply.pause_ms = 0;
    FakeHttpServer server(reply, 120000);
    HWND window = StartCheck(server.port());
    ASSERT_NE(window, nullptr);

    HWND box = driver::WaitMessageBox(messenger_.pid(), kCheckWaitMs);
    ASSERT_NE(box, nullptr) << Status(window);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caption, "quibbly");
    EXPECT_EQ(info->text, kMostRecent);
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));

    ExpectKeptAndMonitoring(window);
    EXPECT_TRUE(WaitStatus(window, " active on P", kStartWaitMs)) << Status(window);
    EXPECT_NE(Chat(window).find(kMostRecent), std::string::npos);
    // The helper was written beside the program from the messenger's own resource.
    EXPECT_EQ(ReadFileBytes(folder_ / "upgrade.exe"),
              ReadFileBytes(wine_support::BuiltProgram("upgrade.exe")));
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "GET /ham/quibbly.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(ExitByMenu(messenger_, window), 0u);
}

TEST_F(QuibblyUpgradeTest, SignedNewProgramIsHandedOverAndStarted) {
    FakeHttpReply reply;
    reply.chunks_per_connection = {{Ok(NewProgram())}, {Ok(NewProgramSignature())}};
    reply.pause_ms = 0;
    FakeHttpServer server(reply, 120000);
    HWND window = StartCheck(server.port());
    ASSERT_NE(window, nullptr);

    // The messenger hands over and ends; the helper it started asks for OK.
    ASSERT_EQ(messenger_.WaitExit(2 * kCheckWaitMs), 0u) << Status(window);
    DWORD helper = 0;
    driver::WaitUntil([&] { return (helper = ChildProcess(messenger_.pid(), "upgrade.exe")) != 0; },
                      kStartWaitMs);
    ASSERT_NE(helper, 0u);
    HWND box = driver::WaitMessageBox(helper, kStartWaitMs, "upgrade");
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text, "Upgrade is complete, click OK to continue!");
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));

    // The stand-in is now the program, and it was started.
    const std::string started = folder_ / "started.log";
    EXPECT_TRUE(driver::WaitUntil([&] { return FileExists(started); }, kStartWaitMs));
    EXPECT_EQ(ReadFileBytes(started), std::to_string(NewProgram().size()) + "\r\n");
    EXPECT_TRUE(ReadFileBytes(folder_ / "quibbly.exe") == NewProgram());
    EXPECT_FALSE(FileExists(folder_ / "quibbly.upg"));
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], "GET /ham/quibbly.sig HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

// A program whose signature is not genuine: the Win32 signature check refuses it.
TEST_F(QuibblyUpgradeTest, WronglySignedProgramIsRefusedAndTheMessengerStays) {
    std::string forged = NewProgramSignature();
    forged[forged.size() / 2] ^= 0x01;
    const std::string refused = "Upgrade refused - the download's signature is not genuine";
    FakeHttpReply reply;
    reply.chunks_per_connection = {{Ok(NewProgram())}, {Ok(forged)}};
    reply.pause_ms = 0;
    FakeHttpServer server(reply, 120000);
    HWND window = StartCheck(server.port());
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(WaitStatus(window, refused, 2 * kCheckWaitMs)) << Status(window);

    ExpectKeptAndMonitoring(window);
    EXPECT_NE(Chat(window).find(refused), std::string::npos);
    EXPECT_EQ(driver::FindMessageBox(messenger_.pid()), nullptr);
    EXPECT_EQ(ChildProcess(messenger_.pid(), "upgrade.exe"), 0u);
    const std::string png = wine_support::ScreenshotPath("quibbly_upgrade_refused.png");
    if (!png.empty())
        driver::SaveScreenshot(window, png);
    EXPECT_EQ(ExitByMenu(messenger_, window), 0u);
}

}  // namespace
