// The dynamic-DNS updater's real exe under Wine: start-up and its files, the buttons against a
// loopback address service and a loopback provider, the debug switch, the provider boxes, the
// tray, a second copy, and the files saved at exit.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/line_split.h"
#include "fakes/fake_http_server.h"
#include "ipkeep/win/ids.h"
#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

using wine_support::FileExists;
using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

// Title the tests wait for and the second-copy check searches by; it must equal the updater's
// window title exactly.
constexpr char kTitle[] = "IP_KEEP 1.2";
// Start covers the launch and the first address fetch, so it gets the longest wait.
constexpr DWORD kStartWaitMs = 30000;
// A check or an update on loopback takes about 2 s (the 1.5 s and 0.5 s pauses included).
constexpr DWORD kUpdateWaitMs = 20000;
constexpr DWORD kExitWaitMs = 15000;
constexpr uint32_t kServerLifetimeMs = 120000;
// The address the fixture's address page serves. By default, Start waits for the WAN-IP box to
// show it.
constexpr char kAddress[] = "203.0.113.5";
// Exact message box text when the DNS-mode account file is missing. The NOIP text differs only in
// the file name.
constexpr char kDynDnsMissing[] =
    "IP_KEEP_D1.CFG File Missing\r\nEnter Data then close IPKEEP\r\nand run again";
constexpr char kNoIpMissing[] =
    "IP_KEEP_D2.CFG File Missing\r\nEnter Data then close IPKEEP\r\nand run again";

// One chunk with no pause, so the updater receives the whole answer at once.
FakeHttpReply OneChunk(std::string text) {
    FakeHttpReply reply;
    reply.chunks = {std::move(text)};
    reply.pause_ms = 0;
    return reply;
}

// Headers, then the marker and address inside a body tag, which is the shape the WAN parser
// accepts.
FakeHttpReply AddressPage() {
    return OneChunk(
        "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Current IP "
        "Address: 203.0.113.5</body></html>\r\n");
}

// The "host:port" form used both in the hosts file and in the provider box.
std::string Loopback(uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

// A loopback port that nothing listens on any more.
uint16_t ClosedPort() {
    // The server is destroyed on return, so the port it had has no listener.
    const FakeHttpServer gone{FakeHttpReply{}};
    return gone.port();
}

// Each test gets a temp folder holding its own copy of the updater and a hosts file. That file
// points CheckIP at a loopback address server held by the fixture.
class IpKeepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("ipkeep.exe").c_str(),
                              (folder_ / "ipkeep.exe").c_str(), FALSE));
        // The hosts file must exist before the updater starts, because the start-up fetch uses its
        // CheckIP entry.
        WriteHosts(address_.port());
    }

    // Rewriting the file points CheckIP at another server or a closed port. The DynDNS and Mail
    // lines stay fixed; they reappear as the Host header and the User-Agent tail in the DNS
    // request checked below.
    void WriteHosts(uint16_t address_port) {
        ASSERT_TRUE(WriteFileBytes(folder_ / "QuibblyHosts.ini",
                                   "[Hosts]\r\nCheckIP=" + Loopback(address_port) +
                                       "\r\nDynDNS=members.example.org\r\n"
                                       "Mail=ipkeep@example.org\r\n"));
    }

    // The preferences and one account file, as an earlier run (or an older version, with the
    // password in clear) left them.
    void WriteFiles(const std::string& mode, const std::string& account_file,
                    const std::string& host, const std::string& provider) {
        ASSERT_TRUE(WriteFileBytes(folder_ / "IP_KEEP_P.cfg", mode + "\r\n198.51.100.7\r\n"));
        ASSERT_TRUE(
            WriteFileBytes(folder_ / account_file, host + "\r\nme\r\npw\r\n" + provider + "\r\n"));
    }

    // Starts the updater; its window once the start-up Get IP has filled the WAN-IP box with
    // `wan_box`, or nullptr.
    HWND Start(driver::Process& process, const std::string& wan_box = kAddress) {
        // Returns nullptr when the launch fails or when the window or the expected WAN text never
        // appears, so callers need only ASSERT_NE.
        if (!process.Start(folder_ / "ipkeep.exe", "", folder_.path()))
            return nullptr;
        HWND window = driver::WaitWindow(kTitle, kStartWaitMs, process.pid());
        // Callers pass "" when the fetch is meant to fail and leave the box empty.
        if (!window || !driver::WaitText(Box(window, kWanAddressBoxId), wan_box, kStartWaitMs))
            return nullptr;
        return window;
    }

    static HWND Box(HWND window, int id) { return driver::FindChildById(window, id); }

    static std::string Text(HWND window, int id) {
        return driver::GetText(Box(window, id)).value_or("<none>");
    }

    static std::string Status(HWND window) {
        return driver::StatusText(Box(window, kStatusBarId)).value_or("<none>");
    }

    // Waits until the status bar's text ends with `tail` (it starts with the time of day).
    static bool WaitStatusEnding(HWND window, const std::string& tail) {
        // The status text begins with the time of day, so only its ending can be compared.
        return driver::WaitUntil([&] { return Status(window).ends_with(tail); }, kUpdateWaitMs);
    }

    // Replaces a box's text as a user would: emptied, then typed.
    static void Type(HWND window, int id, const std::string& text) {
        HWND box = Box(window, id);
        // Emptying first makes the typed text replace what was there instead of adding to it.
        EXPECT_TRUE(driver::SetText(box, ""));
        EXPECT_TRUE(driver::TypeText(box, text));
    }

    // Clicks the empty area right of the NoIP box.
    static void ClickDebugSwitch(HWND window) {
        // The switch is a plain area, not a button, so it gets a raw button-down and button-up
        // pair at (5, 5). SendMessage returns only after the window has handled each one.
        HWND area = Box(window, kDebugSwitchId);
        SendMessageA(area, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(area, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }

    // Expects the one box of `process` with `caption` and `text` and presses its `button`.
    static void Answer(const driver::Process& process, const std::string& caption,
                       const std::string& text, const std::vector<std::string>& buttons,
                       const std::string& button) {
        // Takes whichever box the process shows first. Caption, text and button labels are all
        // checked before the requested button is pressed.
        HWND box = driver::WaitMessageBox(process.pid(), kStartWaitMs);
        ASSERT_NE(box, nullptr) << text;
        const auto info = driver::ReadMessageBox(box);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->caption, caption);
        EXPECT_EQ(info->text, text);
        EXPECT_EQ(info->buttons, buttons);
        EXPECT_TRUE(driver::PressBoxButton(box, button));
    }

    // Nothing is saved when ScreenshotPath returns an empty path.
    void Screenshot(HWND window, const std::string& name) {
        const std::string path = wine_support::ScreenshotPath(name);
        if (!path.empty()) {
            EXPECT_TRUE(driver::SaveScreenshot(window, path));
        }
    }

    // One address server per test. Its port goes into the hosts file in SetUp, and
    // GetIpShowsTheFetchedAddress counts its requests.
    FakeHttpServer address_{AddressPage(), kServerLifetimeMs};
    wine_support::TempFolder folder_;
};

// With no account file, the missing-file box comes before the window. On exit, the account file is
// saved with the password line replaced by a "{QB-PROTECTED}" form.
TEST_F(IpKeepTest, FirstStartAsksForTheAccountAndSavesItProtected) {
    const FakeHttpServer provider(OneChunk("HTTP/1.0 200 OK\r\n\r\ngood 203.0.113.5"),
                                  kServerLifetimeMs);
    {
        driver::Process updater;
        ASSERT_TRUE(updater.Start(folder_ / "ipkeep.exe", "", folder_.path()));
        Answer(updater, "IPKEEP", kDynDnsMissing, {"OK"}, "OK");
        HWND window = driver::WaitWindow(kTitle, kStartWaitMs, updater.pid());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "DNS\r\n127.0.0.1\r\n");
        ASSERT_TRUE(driver::WaitText(Box(window, kWanAddressBoxId), kAddress, kStartWaitMs));
        EXPECT_EQ(driver::CheckState(Box(window, kDynDnsBoxId)), BST_CHECKED);
        EXPECT_EQ(driver::CheckState(Box(window, kNoIpBoxId)), BST_UNCHECKED);
        const std::string log = Text(window, kDataWindowId);
        EXPECT_TRUE(log.starts_with("Started at: ")) << log;
        EXPECT_NE(log.find(" on "), std::string::npos) << log;
        EXPECT_NE(log.find("v1.2 "), std::string::npos) << log;
        EXPECT_EQ(Status(window), "DNS Updater ready to operate...");
        EXPECT_EQ(driver::ClassName(Box(window, kDataWindowId)), "RichEdit20A");
        EXPECT_TRUE(GetWindowLongA(Box(window, kPasswordBoxId), GWL_STYLE) & ES_PASSWORD);
        EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

        Type(window, kHostNameBoxId, "myhost");
        Type(window, kUserNameBoxId, "me");
        Type(window, kPasswordBoxId, "s3cret pw");
        Type(window, kProviderBoxId, Loopback(provider.port()));
        Screenshot(window, "ipkeep-first-start.png");
        // Closing the window saves the files; the exit code must be 0.
        EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
    }
    EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "DNS\r\n203.0.113.5\r\n");
    EXPECT_FALSE(FileExists(folder_ / "IP_KEEP_D2.cfg"));
    const std::string account = ReadFileBytes(folder_ / "IP_KEEP_D1.cfg");
    ASSERT_EQ(SplitCrLfLines(account).size(), 4u) << account;
    EXPECT_EQ(LineAt(account, 1), "myhost");
    EXPECT_EQ(LineAt(account, 2), "me");
    EXPECT_TRUE(LineAt(account, 3).starts_with("{QB-PROTECTED}")) << account;
    EXPECT_EQ(account.find("s3cret"), std::string::npos) << account;
    EXPECT_EQ(LineAt(account, 4), Loopback(provider.port()));

    // The next run reads the protected password back: the credentials carry it.
    driver::Process updater;
    HWND window = Start(updater);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window, kHostNameBoxId), "myhost");
    EXPECT_TRUE(driver::Click(Box(window, kForceButtonId), driver::Delivery::kPost));
    // Force sends even though the address did not change. The Authorization header is built from
    // the password read back from the protected line, which shows the protected form round-trips.
    ASSERT_TRUE(WaitStatusEnding(window, ": WAN IP status: Updated!")) << Status(window);
    ASSERT_EQ(provider.requests().size(), 1u);
    EXPECT_NE(provider.requests()[0].find("\r\nAuthorization: Basic bWU6czNjcmV0IHB3\r\n"),
              std::string::npos)
        << provider.requests()[0];
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
}

TEST_F(IpKeepTest, RunSendsAChangedAddressOnceThenFindsNoChange) {
    const FakeHttpServer provider(OneChunk("HTTP/1.0 200 OK\r\n\r\ngood 203.0.113.5"),
                                  kServerLifetimeMs);
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "myhost", Loopback(provider.port()));
    driver::Process updater;
    HWND window = Start(updater);
    ASSERT_NE(window, nullptr);
    Type(window, kWanAddressBoxId, "198.51.100.7");

    EXPECT_TRUE(driver::Click(Box(window, kRunButtonId), driver::Delivery::kPost));
    ASSERT_TRUE(WaitStatusEnding(window, ": WAN IP status: Updated!")) << Status(window);
    EXPECT_EQ(Text(window, kWanAddressBoxId), kAddress);
    // The DNS request's Host comes from the hosts file's DynDNS line, not the loopback provider it
    // connects to, and its User-Agent ends with the Mail line.
    EXPECT_EQ(
        provider.requests(),
        std::vector<std::string>{"GET /nic/update?system=dyndns&hostname=myhost&myip=203.0.113.5"
                                 "&wildcard=OFF&mx=&backmx=NO HTTP/1.0\r\n"
                                 "Host: members.example.org\r\n"
                                 "Authorization: Basic bWU6cHc=\r\n"
                                 "User-Agent: QB_IPKEEP WinXP/1.1 ipkeep@example.org\r\n"
                                 "\r\n"});
    const std::string log = Text(window, kDataWindowId);
    // The data window logs the resolved server address, the host:port connected to, and the
    // provider's reply body.
    EXPECT_NE(log.find("Server IP is : 127.0.0.1"), std::string::npos) << log;
    EXPECT_NE(log.find("Connected to : " + Loopback(provider.port())), std::string::npos) << log;
    EXPECT_NE(log.find("good 203.0.113.5"), std::string::npos) << log;

    // Run again at once: the address is the box's now, so nothing is sent.
    EXPECT_TRUE(driver::Click(Box(window, kRunButtonId), driver::Delivery::kPost));
    ASSERT_TRUE(WaitStatusEnding(window, ": Your WAN IP has not changed")) << Status(window);
    // Still one request: the second Run sent nothing.
    EXPECT_EQ(provider.requests().size(), 1u);

    EXPECT_TRUE(driver::Click(Box(window, kStopButtonId)));
    // The stop message is checked in status bar part 0, without the time prefix the other statuses
    // carry.
    EXPECT_TRUE(driver::WaitStatusText(Box(window, kStatusBarId), 0, "IPKEEP updating stopped!"));
    Screenshot(window, "ipkeep-after-run.png");
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
    EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "DNS\r\n203.0.113.5\r\n");
}

// Each case starts a fresh updater. The mode file decides the request format and the reply decides
// the status ending; in NOIP mode "myhost:3" gives Bad Password.
TEST_F(IpKeepTest, ForceSendsTheRequestOfTheModeAndJudgesTheReply) {
    struct Case {
        const char* name;
        const char* mode;
        const char* account_file;
        const char* reply;
        const char* status_tail;
    };
    const Case cases[] = {
        {"DynDNS good", "DNS", "IP_KEEP_D1.cfg", "HTTP/1.0 200 OK\r\n\r\ngood 203.0.113.5",
         ": WAN IP status: Updated!"},
        {"DynDNS nochg", "DNS", "IP_KEEP_D1.cfg", "HTTP/1.0 200 OK\r\n\r\nnochg 203.0.113.5",
         ": WAN IP status: No Change."},
        {"No-IP code 3", "NOIP", "IP_KEEP_D2.cfg", "HTTP/1.0 200 OK\r\n\r\nmyhost:3",
         ": Bad Password!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeHttpServer provider(OneChunk(c.reply), kServerLifetimeMs);
        WriteFiles(c.mode, c.account_file, "myhost", Loopback(provider.port()));
        driver::Process updater;
        HWND window = Start(updater);
        ASSERT_NE(window, nullptr);

        EXPECT_TRUE(driver::Click(Box(window, kForceButtonId), driver::Delivery::kPost));
        EXPECT_TRUE(WaitStatusEnding(window, c.status_tail)) << Status(window);
        ASSERT_EQ(provider.requests().size(), 1u);
        // The NOIP request carries the user and password in its query and uses the provider box's
        // host:port as Host, unlike the DNS request.
        if (std::string(c.mode) == "NOIP") {
            EXPECT_EQ(provider.requests()[0],
                      "GET /dns?username=me&password=pw&hostname=myhost&ip=203.0.113.5 "
                      "HTTP/1.0\r\n"
                      "Host: " +
                          Loopback(provider.port()) +
                          "\r\n"
                          "User-Agent: QB_IPKEEP WinXP/1.1 ipkeep@example.org\r\n"
                          "\r\n");
        } else {
            EXPECT_TRUE(provider.requests()[0].starts_with(
                "GET /nic/update?system=dyndns&hostname=myhost&myip=203.0.113.5&"))
                << provider.requests()[0];
        }
        EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
    }
}

TEST_F(IpKeepTest, DebugSwitchLogsTheRequestAndClearEmptiesTheDataWindow) {
    const FakeHttpServer provider(OneChunk("HTTP/1.0 200 OK\r\n\r\nmyhost:1"), kServerLifetimeMs);
    WriteFiles("NOIP", "IP_KEEP_D2.cfg", "myhost", Loopback(provider.port()));
    driver::Process updater;
    HWND window = Start(updater);
    ASSERT_NE(window, nullptr);
    // The status bar handle is kept for the part-0 checks of the debug switch.
    HWND bar = Box(window, kStatusBarId);

    ClickDebugSwitch(window);
    EXPECT_TRUE(driver::WaitStatusText(bar, 0, "Debug on"));
    EXPECT_TRUE(driver::Click(Box(window, kForceButtonId), driver::Delivery::kPost));
    ASSERT_TRUE(WaitStatusEnding(window, ": WAN IP status: Updated!")) << Status(window);
    const std::string log = Text(window, kDataWindowId);
    // The debug copy of the request hides the password; the wire carries it.
    EXPECT_NE(log.find("GET /dns?username=me&password=********&hostname=myhost&ip=203.0.113.5 "
                       "HTTP/1.0"),
              std::string::npos)
        << log;
    // Nowhere does the log hold the password in clear.
    EXPECT_EQ(log.find("password=pw"), std::string::npos) << log;
    Screenshot(window, "ipkeep-debug.png");

    // Clear empties the data window; the second switch click then turns debug off.
    EXPECT_TRUE(driver::Click(Box(window, kClearButtonId)));
    EXPECT_TRUE(driver::WaitText(Box(window, kDataWindowId), ""));
    ClickDebugSwitch(window);
    EXPECT_TRUE(driver::WaitStatusText(bar, 0, "Debug Off"));

    // Debug off: the next request is not logged.
    EXPECT_TRUE(driver::Click(Box(window, kForceButtonId), driver::Delivery::kPost));
    // With debug off the request text never reaches the log, so the server's request count shows
    // the second Force was sent. Waiting for "myhost:1" in the log makes the check below run after
    // the exchange.
    EXPECT_TRUE(driver::WaitUntil([&] { return provider.requests().size() == 2; }, kUpdateWaitMs));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return Text(window, kDataWindowId).find("myhost:1") != std::string::npos; },
        kUpdateWaitMs));
    EXPECT_EQ(Text(window, kDataWindowId).find("GET /dns"), std::string::npos);
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
}

// Get IP fetches again and overwrites the hand-typed text. The address server then has two
// requests: the start-up fetch and this one.
TEST_F(IpKeepTest, GetIpShowsTheFetchedAddress) {
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "myhost", "127.0.0.1");
    driver::Process updater;
    HWND window = Start(updater);
    ASSERT_NE(window, nullptr);
    Type(window, kWanAddressBoxId, "typed by hand");

    EXPECT_TRUE(driver::Click(Box(window, kGetIpButtonId), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitText(Box(window, kWanAddressBoxId), kAddress, kUpdateWaitMs));
    EXPECT_EQ(address_.requests().size(), 2u);
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
}

// A fetch that waits seconds for its reply holds up nothing: the window answers throughout
// (the driver's watchdog fails the test otherwise) and a button pressed meanwhile acts at once.
TEST_F(IpKeepTest, TheWindowAnswersWhileAFetchWaitsForItsReply) {
    // The page is delayed 4000 ms, longer than the Clear check's 1000 ms limit, so that check runs
    // while the fetch is still waiting.
    FakeHttpReply slow = AddressPage();
    slow.pause_ms = 4000;
    FakeHttpServer slow_address(slow, kServerLifetimeMs);
    // The hosts file is rewritten before start, so the start-up fetch goes to the slow server.
    WriteHosts(slow_address.port());
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "myhost", "127.0.0.1");
    driver::Process updater;
    // The box shows the stored address until the fetch ends.
    HWND window = Start(updater, "198.51.100.7");
    ASSERT_NE(window, nullptr);
    // The start-up fetch waits for its reply; meanwhile Clear empties the data window at once.
    EXPECT_TRUE(
        driver::WaitUntil([&] { return slow_address.requests().size() == 1; }, kStartWaitMs));
    EXPECT_TRUE(driver::Click(Box(window, kClearButtonId)));
    // Clear must take effect within 1000 ms although the fetch has not returned.
    EXPECT_TRUE(driver::WaitText(Box(window, kDataWindowId), "", 1000));
    // The box still shows the stored address, so the fetch was still pending when Clear acted.
    EXPECT_EQ(Text(window, kWanAddressBoxId), "198.51.100.7");
    EXPECT_TRUE(driver::WaitText(Box(window, kWanAddressBoxId), kAddress, kUpdateWaitMs));
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
}

TEST_F(IpKeepTest, StartWithoutTheAddressServiceLeavesTheBoxEmpty) {
    WriteHosts(ClosedPort());
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "myhost", "127.0.0.1");
    driver::Process updater;
    HWND window = Start(updater, "");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(driver::WaitStatusText(Box(window, kStatusBarId), 0,
                                       "Could not establish connection to CheckIP", kUpdateWaitMs));
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
    EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "DNS\r\n\r\n");
}

TEST_F(IpKeepTest, ProviderBoxesSwitchTheAccount) {
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "dynhost", "127.0.0.1");
    driver::Process updater;
    HWND window = Start(updater);
    ASSERT_NE(window, nullptr);
    HWND dyndns = Box(window, kDynDnsBoxId);
    HWND noip = Box(window, kNoIpBoxId);
    EXPECT_EQ(Text(window, kHostNameBoxId), "dynhost");

    // No-IP has no account file yet: the box, and the account boxes keep their texts.
    EXPECT_TRUE(driver::Click(noip, driver::Delivery::kPost));
    Answer(updater, "IPKEEP", kNoIpMissing, {"OK"}, "OK");
    EXPECT_TRUE(
        driver::WaitUntil([&] { return driver::CheckState(noip) == BST_CHECKED; }, kUpdateWaitMs));
    EXPECT_EQ(driver::CheckState(dyndns), BST_UNCHECKED);
    // The host box keeps "dynhost" after switching to NOIP with no file behind it.
    EXPECT_EQ(Text(window, kHostNameBoxId), "dynhost");
    Type(window, kHostNameBoxId, "noiphost");

    // Back to DynDNS: its file replaces the boxes; the No-IP edit is lost.
    EXPECT_TRUE(driver::Click(dyndns));
    EXPECT_TRUE(driver::WaitText(Box(window, kHostNameBoxId), "dynhost"));
    EXPECT_EQ(driver::CheckState(dyndns), BST_CHECKED);
    EXPECT_EQ(driver::CheckState(noip), BST_UNCHECKED);

    // Closed in No-IP mode: only the No-IP file is written.
    EXPECT_TRUE(driver::Click(noip, driver::Delivery::kPost));
    Answer(updater, "IPKEEP", kNoIpMissing, {"OK"}, "OK");
    Type(window, kHostNameBoxId, "noiphost");
    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
    EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "NOIP\r\n203.0.113.5\r\n");
    EXPECT_EQ(LineAt(ReadFileBytes(folder_ / "IP_KEEP_D2.cfg"), 1), "noiphost");
    // The DNS file's first line is still "dynhost", the value WriteFiles gave it.
    EXPECT_EQ(LineAt(ReadFileBytes(folder_ / "IP_KEEP_D1.cfg"), 1), "dynhost");
}

TEST_F(IpKeepTest, TrayRestoresAndAsksBeforeClosing) {
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "myhost", "127.0.0.1");
    driver::Process updater;
    HWND window = Start(updater);
    ASSERT_NE(window, nullptr);
    // Minimising hides the window, so loss of visibility marks the minimise as done.
    const auto minimise = [&] {
        PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return driver::WaitUntil([&] { return !IsWindowVisible(window); }, kUpdateWaitMs);
    };
    // Posts the tray callback message with the mouse event in lParam.
    const auto tray = [&](UINT mouse) { PostMessageA(window, kTrayMessage, 0, mouse); };

    ASSERT_TRUE(minimise());
    // Releasing the left button on the tray restores the window.
    tray(WM_LBUTTONUP);
    EXPECT_TRUE(driver::WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kUpdateWaitMs));

    ASSERT_TRUE(minimise());
    // Pressing the right button on the tray asks before closing.
    tray(WM_RBUTTONDOWN);
    Answer(updater, "Request to Close IP_KEEP", "Are you sure?", {"&Yes", "&No"}, "No");
    // After No, the process has not exited within 1000 ms.
    EXPECT_FALSE(updater.WaitExit(1000));
    // Nothing saved yet: the file is still the one written before the start.
    EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "DNS\r\n198.51.100.7\r\n");

    tray(WM_RBUTTONDOWN);
    Answer(updater, "Request to Close IP_KEEP", "Are you sure?", {"&Yes", "&No"}, "Yes");
    EXPECT_EQ(updater.WaitExit(kExitWaitMs), 0u);
    // Yes ends the process with code 0, and the preferences are saved with the fetched address.
    EXPECT_EQ(ReadFileBytes(folder_ / "IP_KEEP_P.cfg"), "DNS\r\n203.0.113.5\r\n");
}

// The second copy shows a box and exits with code 0. The first keeps running, and its window is
// still the one found by the title.
TEST_F(IpKeepTest, SecondCopyIsRefused) {
    WriteFiles("DNS", "IP_KEEP_D1.cfg", "myhost", "127.0.0.1");
    driver::Process first;
    HWND window = Start(first);
    ASSERT_NE(window, nullptr);

    driver::Process second;
    ASSERT_TRUE(second.Start(folder_ / "ipkeep.exe", "", folder_.path()));
    Answer(second, "IPKEEP", "IP_KEEP 1.2 is already running!", {"OK"}, "OK");
    EXPECT_EQ(second.WaitExit(kExitWaitMs), 0u);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(driver::FindTopWindow(kTitle), window);

    EXPECT_EQ(driver::CloseAndWait(window, kExitWaitMs), 0u);
}

}  // namespace
