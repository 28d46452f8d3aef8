// The upgrade check: the download's clock, the fetch over loopback, and the whole check from
// "&UpGrade" to the hand-over or the refusal, against a loopback upgrade server.
#include "messenger/upgrade_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "fakes/fake_http_server.h"
#include "fakes/messenger_harness.h"
#include "fakes/test_paths.h"
#include "messenger/texts.h"
#include "tests/unit/data/signature/test_public_key.h"

using namespace quibbly;

namespace {

// Builds a raw HTTP/1.0 reply. Content-Length appears only when a length is given, and it may
// differ from the body's size to imitate a cut-off download.
std::string Reply(const std::string& status, const std::string& body,
                  std::optional<size_t> length) {
    std::string reply = "HTTP/1.0 " + status + "\r\nServer: test\r\n";
    if (length)
        reply += "Content-Length: " + std::to_string(*length) + "\r\n";
    return reply + "\r\n" + body;
}

std::string Ok(const std::string& body) {
    return Reply("200 OK", body, body.size());
}

// Fake seconds for the check's pauses, but each pause also lets a tenth of its time really pass,
// so that the loopback server's replies arrive while the check waits for them.
class PacedClock final : public Clock {
  public:
    uint64_t NowMs() override { return now_ms_; }
    LocalTime Now() override { return {}; }
    std::string DateText(const LocalTime&) override { return {}; }
    std::string TimeText(const LocalTime&) override { return {}; }
    // Advances the fake time by the whole pause but really waits only a tenth: a 1000 ms pause
    // waits 100 ms.
    void SleepMs(uint32_t ms) override {
        now_ms_ += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms / 10));
    }

  private:
    uint64_t now_ms_ = 5000;
};

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
uint16_t ClosedPort() {
    // Listening on port 0 lets the system pick a free port. Only the number leaves the function.
    net::TcpListener listener;
    EXPECT_TRUE(listener.Listen(0, 1, true));
    return listener.BoundPort();
}

// DownloadWatch measures quiet from the last data, or from its start if none has come, and ends
// once 7000 ms pass with nothing. Data returns the running byte total. With data at 6000 and the
// time at 10500, 4500 ms have been quiet and 2500 ms remain, which shows as 3 seconds to go.
TEST(UpgradeCheckTest, DownloadEndsSevenSecondsAfterTheLastData) {
    struct Case {
        const char* name;
        std::vector<uint64_t> data_at_ms;  // 100 bytes each, after the watch started at 0
        const char* data_status;           // after the last data
        uint64_t now_ms;
        const char* status;
        bool ended;
    };
    const Case cases[] = {
        {"nothing yet", {}, "", 1000, "Bytes Recv 0 Sec to go: 6", false},
        {"nothing at all", {}, "", 7000, "Bytes Recv 0 Sec to go: 0", true},
        {"a gap of six seconds", {0}, "Bytes Recv 100", 6000, "Bytes Recv 100 Sec to go: 1", false},
        {"a gap of seven seconds",
         {0},
         "Bytes Recv 100",
         7000,
         "Bytes Recv 100 Sec to go: 0",
         true},
        {"later data waits anew",
         {0, 6000},
         "Bytes Recv 200",
         12400,
         "Bytes Recv 200 Sec to go: 1",
         false},
        {"half seconds round",
         {0, 6000},
         "Bytes Recv 200",
         10500,
         "Bytes Recv 200 Sec to go: 3",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadWatch watch(0);
        std::string data_status;
        for (uint64_t at : c.data_at_ms)
            data_status = watch.Data(100, at);
        EXPECT_EQ(data_status, c.data_status);
        // Nothing gives the countdown text at that moment and whether the quiet has lasted long
        // enough to end the download.
        const DownloadWatch::Quiet quiet = watch.Nothing(c.now_ms);
        EXPECT_EQ(quiet.status, c.status);
        EXPECT_EQ(quiet.ended, c.ended);
    }
}

class UpgradeFetchTest : public ::testing::Test {
  protected:
    UpgradeFetchResult Fetch(uint16_t port, int attempts_before = 0) {
        UpgradeFetchJob job;
        job.server = {"127.0.0.1", port};
        job.path = "/ham/quibbly.txt";
        job.attempts_before = attempts_before;
        return FetchUpgradeFile(
            job, [this](const std::string& text) { statuses.push_back(text); }, clock, cancel);
    }

    PacedClock clock;
    std::atomic<bool> cancel{false};
    std::vector<std::string> statuses;
};

// The download must be the whole raw reply, header included, across both chunks. The request must
// be exactly a GET line and a Host line. The statuses begin with the first connect try and end
// with the countdown at 0, so the fetch ended by quiet.
TEST_F(UpgradeFetchTest, SendsTheRequestWithItsHostAndKeepsEveryByte) {
    FakeHttpReply reply;
    reply.chunks = {"HTTP/1.0 200 OK\r\n\r\nMZ", std::string(20000, 'x')};
    reply.pause_ms = 0;
    FakeHttpServer server(reply);

    const UpgradeFetchResult result = Fetch(server.port());

    EXPECT_EQ(result.outcome, UpgradeFetchOutcome::kReceived);
    EXPECT_EQ(result.download, reply.chunks[0] + reply.chunks[1]);
    EXPECT_EQ(result.attempts, 1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0],
              "GET /ham/quibbly.txt HTTP/1.0\r\n"
              "Host: 127.0.0.1\r\n"
              "\r\n");
    const std::string total = std::to_string(result.download.size());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Connect try # 1");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Bytes Recv " + total), statuses.end());
    EXPECT_EQ(statuses.back(), "Bytes Recv " + total + " Sec to go: 0");
}

// A first fetch against a closed port tries 11 connects. A second fetch told of those 11 attempts
// tries once, as number 12, before aborting.
TEST_F(UpgradeFetchTest, NoServerTriesElevenTimesThenOnceAfterThat) {
    const uint16_t port = ClosedPort();

    const UpgradeFetchResult first = Fetch(port);

    EXPECT_EQ(first.outcome, UpgradeFetchOutcome::kConnectFailed);
    EXPECT_EQ(first.attempts, 11);
    std::vector<std::string> expected;
    for (int n = 1; n <= 11; ++n)
        expected.push_back("Connect try # " + std::to_string(n));
    expected.push_back("Could not establish a connection - Aborting");
    EXPECT_EQ(statuses, expected);

    statuses.clear();
    const UpgradeFetchResult second = Fetch(port, first.attempts);

    EXPECT_EQ(second.outcome, UpgradeFetchOutcome::kConnectFailed);
    EXPECT_EQ(second.attempts, 12);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Connect try # 12",
                                                  "Could not establish a connection - Aborting"}));
}

// With cancel set before the start, the fetch stops after a single attempt and reports kCancelled.
TEST_F(UpgradeFetchTest, CancelEndsTheFetchAtItsNextPause) {
    cancel = true;
    const UpgradeFetchResult result = Fetch(ClosedPort());
    EXPECT_EQ(result.outcome, UpgradeFetchOutcome::kCancelled);
    EXPECT_EQ(result.attempts, 1);
}

// The whole check in a program folder holding the running program "quibbly.exe".
class UpgradeCheckFlowTest : public ::testing::Test {
  protected:
    // Monitoring is started and then switched off, because the check runs only while it is off.
    // The folder then gets a quibbly.exe whose bytes differ from the served program.
    void SetUp() override {
        h.Monitor();
        h.core->ToggleMonitoring();  // the user turns monitoring off to reach "&UpGrade"
        ASSERT_FALSE(h.state.monitoring);
        ASSERT_TRUE(files::Write(h.dir / "quibbly.exe", running));
    }

    void ServeFrom(uint16_t port) {
        // Points the Upgrade service at the loopback server.
        h.state.services.Set(ServiceId::kUpgrade, "127.0.0.1:" + std::to_string(port));
    }

    // Runs "&UpGrade" to its end as the front end does; true when the process is to end.
    bool RunCheck(std::optional<std::string> helper = "helper program bytes") {
        // CheckForUpgrade writes the helper bytes as upgrade.exe and returns the first fetch job,
        // or no job when the check does not start.
        std::optional<UpgradeFetchJob> job = check.CheckForUpgrade(helper);
        bool end_process = false;
        // At most three fetches run. FetchDone decides whether another job follows, and the last
        // Next decides whether the process is to end.
        for (int fetches = 0; job && fetches < 3; ++fetches) {
            const UpgradeFetchResult result = FetchUpgradeFile(
                *job, [this](const std::string& text) { h.view.ShowStatus(text); }, paced, cancel);
            // Runs between a fetch and FetchDone, so a test can change files at that moment.
            if (fetch_done_hook)
                fetch_done_hook();
            const UpgradeChecker::Next next = check.FetchDone(result);
            job = next.fetch;
            end_process = next.end_process;
        }
        EXPECT_FALSE(check.Running());
        return end_process;
    }

    bool Has(const std::string& name) { return files::IsFile(h.dir / name); }
    bool Enabled(MenuCommand item) { return h.view.enabled[item]; }

    const std::string program = TestDataBytes("pe_image/tiny.exe");
    const std::string signature = TestDataBytes("signature/tiny.exe.sig");
    // The program plus 512 zero bytes, so the running file never equals the download.
    const std::string running = program + std::string(512, '\0');  // another build
    MessengerHarness h;
    PacedClock paced;
    std::atomic<bool> cancel{false};
    // The checker is given the test key, so only the test signature verifies.
    UpgradeChecker check{*h.core, h.state, h.view, h.clock, kTestPublicKey};
    std::function<void()> fetch_done_hook;
};

// When the download equals the running program byte for byte, the check reports that it is the
// most recent and saves no quibbly.upg. It also fetches no signature, turns monitoring back on,
// disables Upgrade and starts nothing.
TEST_F(UpgradeCheckFlowTest, SameProgramIsTheMostRecent) {
    ASSERT_TRUE(files::Write(h.dir / "quibbly.exe", program));
    FakeHttpReply reply;
    reply.chunks = {Ok(program)};
    reply.pause_ms = 0;
    FakeHttpServer server(reply);
    ServeFrom(server.port());

    EXPECT_FALSE(RunCheck());

    EXPECT_EQ(h.view.messages, std::vector<std::string>{"Your version is the most recent!"});
    EXPECT_FALSE(Has("quibbly.upg"));
    EXPECT_EQ(files::Read(h.dir / "upgrade.exe"), "helper program bytes");
    EXPECT_EQ(h.view.chat, "Your version is the most recent!\r\n");
    EXPECT_TRUE(h.state.monitoring);
    EXPECT_TRUE(Enabled(MenuCommand::kMonitoring));
    EXPECT_TRUE(Enabled(MenuCommand::kForceAddressCheck));
    EXPECT_FALSE(Enabled(MenuCommand::kUpgrade));
    EXPECT_EQ(server.requests().size(), 1u);  // no signature is needed to stay as we are
    EXPECT_TRUE(h.view.started.empty());
}

// A different, correctly signed program is stored as quibbly.upg, and the helper is started with
// its quoted full path. The second connection fetches quibbly.sig from the same folder on the
// server.
TEST_F(UpgradeCheckFlowTest, GenuineNewProgramIsHandedOver) {
    FakeHttpReply reply;
    reply.chunks_per_connection = {{Ok(program)}, {Ok(signature)}};
    reply.pause_ms = 0;
    FakeHttpServer server(reply);
    ServeFrom(server.port());

    EXPECT_TRUE(RunCheck());

    EXPECT_EQ(files::Read(h.dir / "quibbly.upg"), program);
    EXPECT_EQ(h.view.started, std::vector<std::string>{"\"" + h.dir.path() + "upgrade.exe\""});
    const std::vector<std::string>& statuses = h.view.statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        "Received - " + std::to_string(program.size()) + " bytes"),
              statuses.end());
    EXPECT_TRUE(h.view.tray_icon_removed);  // the messenger's exit ran
    EXPECT_TRUE(h.view.messages.empty());
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], "GET /ham/quibbly.sig HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(check.attempts(), 2);  // the signature's connection counts too
}

// Every refusal shows its status text in the status line and, with CRLF, in the chat. It stores no
// quibbly.upg, leaves the running program unchanged, starts nothing and turns monitoring back on.
// A Content-Length longer than the body counts as truncated. A body cut short without a length, or
// one that merely starts with MZ, fails the program check. A missing signature and a signature of
// other bytes are refused separately.
TEST_F(UpgradeCheckFlowTest, DownloadsThatMayNotReplaceTheProgramAreRefused) {
    std::string changed = program;
    changed[0x400] ^= 0x01;  // still a well-formed program, but not the signed one
    struct Case {
        const char* name;
        std::vector<std::string> program_reply;
        std::vector<std::string> signature_reply;
        std::string_view status;
    };
    const Case cases[] = {
        {"empty reply", {}, {}, kUpgradeRefusedNoReply},
        {"not found", {Reply("404 Not Found", "", 0)}, {}, kUpgradeRefusedBadStatus},
        {"truncated",
         {Reply("200 OK", program.substr(0, 300), program.size())},
         {},
         kUpgradeRefusedTruncated},
        {"no length, cut short",
         {Reply("200 OK", program.substr(0, 300), std::nullopt)},
         {},
         kUpgradeRefusedNotAProgram},
        {"garbage after MZ", {Ok("MZ not a program at all")}, {}, kUpgradeRefusedNotAProgram},
        {"unsigned", {Ok(program)}, {Reply("404 Not Found", "", 0)}, kUpgradeRefusedNoSignature},
        {"signature of other bytes", {Ok(changed)}, {Ok(signature)}, kUpgradeRefusedBadSignature},
        {"wrong signature",
         {Ok(program)},
         {Ok(TestDataBytes("signature/empty.bin.sig"))},
         kUpgradeRefusedBadSignature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpReply reply;
        // The first connection gets the program reply and the second gets the signature reply. An
        // empty list for the program reply leads to the no-reply refusal.
        reply.chunks_per_connection = {c.program_reply, c.signature_reply};
        reply.pause_ms = 0;
        FakeHttpServer server(reply);
        ServeFrom(server.port());
        // Cleared so the search finds only this case's status.
        h.view.chat.clear();

        EXPECT_FALSE(RunCheck());

        EXPECT_EQ(h.view.StatusText(), c.status);
        EXPECT_NE(h.view.chat.find(std::string(c.status) + "\r\n"), std::string::npos);
        EXPECT_FALSE(Has("quibbly.upg"));
        EXPECT_EQ(files::Read(h.dir / "quibbly.exe"), running);
        EXPECT_TRUE(h.view.started.empty());
        EXPECT_TRUE(h.view.messages.empty());
        EXPECT_TRUE(h.state.monitoring);
        EXPECT_TRUE(Enabled(MenuCommand::kMonitoring));
        // Ready for the next case: monitoring off again.
        h.core->ToggleMonitoring();
    }
}

// The hook appends to quibbly.upg once it exists, after the download was taken. The refusal shows
// that the stored file is what gets checked against the signature, and the altered file is then
// removed.
TEST_F(UpgradeCheckFlowTest, StoredFileChangedAfterTheDownloadIsRefused) {
    FakeHttpReply reply;
    reply.chunks_per_connection = {{Ok(program)}, {Ok(signature)}};
    reply.pause_ms = 0;
    FakeHttpServer server(reply);
    ServeFrom(server.port());
    fetch_done_hook = [this] {
        if (Has("quibbly.upg"))
            files::Append(h.dir / "quibbly.upg", "tail");
    };

    EXPECT_FALSE(RunCheck());

    EXPECT_EQ(h.view.StatusText(), kUpgradeRefusedBadSignature);
    EXPECT_FALSE(Has("quibbly.upg"));
    EXPECT_TRUE(h.view.started.empty());
}

// Without a server, monitoring stays off and Upgrade stays enabled for another try. The checker
// keeps its attempt count, so the second run makes only attempt 12 and never reaches 13.
TEST_F(UpgradeCheckFlowTest, NoServerKeepsMonitoringOffAndCountsOn) {
    ServeFrom(ClosedPort());

    EXPECT_FALSE(RunCheck());
    EXPECT_EQ(h.view.StatusText(), "Could not establish a connection - Aborting");
    EXPECT_EQ(check.attempts(), 11);
    EXPECT_FALSE(h.state.monitoring);
    EXPECT_TRUE(Enabled(MenuCommand::kUpgrade));

    EXPECT_FALSE(RunCheck());
    EXPECT_EQ(check.attempts(), 12);
    const std::vector<std::string>& statuses = h.view.statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Connect try # 12"), statuses.end());
    EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "Connect try # 13"), statuses.end());
}

TEST_F(UpgradeCheckFlowTest, HelperThatCannotBeWrittenEndsTheCheck) {
    // With no helper bytes, no job is returned and the check ends at once. upgrade.exe is absent
    // and Upgrade stays enabled.
    EXPECT_FALSE(check.CheckForUpgrade(std::nullopt).has_value());

    EXPECT_EQ(h.view.StatusText(), "Could not write upgrade.exe - Aborting");
    EXPECT_FALSE(check.Running());
    EXPECT_FALSE(Has("upgrade.exe"));
    EXPECT_TRUE(Enabled(MenuCommand::kUpgrade));
}

// Removing upgrade.exe after a fetch makes the hand-over fail. The user is told to upgrade by
// hand, nothing is started, and, unlike the refusals, monitoring stays off.
TEST_F(UpgradeCheckFlowTest, HelperGoneAtTheHandOverIsReported) {
    FakeHttpReply reply;
    reply.chunks_per_connection = {{Ok(program)}, {Ok(signature)}};
    reply.pause_ms = 0;
    FakeHttpServer server(reply);
    ServeFrom(server.port());
    fetch_done_hook = [this] { files::Remove(h.dir / "upgrade.exe"); };

    EXPECT_FALSE(RunCheck());

    EXPECT_EQ(h.view.messages,
              std::vector<std::string>{"upgrade.exe is missing!\r\nYou will have to do a manual "
                                       "upgrade.\r\nSee RAREZE.TXT for HOW"});
    EXPECT_TRUE(h.view.started.empty());
    EXPECT_FALSE(h.state.monitoring);
    EXPECT_FALSE(Enabled(MenuCommand::kMonitoring));
}

// While monitoring is on, CheckForUpgrade returns no job and writes no helper.
TEST_F(UpgradeCheckFlowTest, NoCheckWhileMonitoring) {
    h.core->ToggleMonitoring();
    ASSERT_TRUE(h.state.monitoring);

    EXPECT_FALSE(check.CheckForUpgrade("helper program bytes").has_value());

    EXPECT_FALSE(Has("upgrade.exe"));
    EXPECT_FALSE(check.Running());
}

}  // namespace
