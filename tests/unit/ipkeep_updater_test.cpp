// The updater's core against a loopback address service and a loopback provider: the check,
// the update request on the wire, the reply polling and its judgement, and the failures.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_secret_protector.h"
#include "fakes/fake_updater_view.h"
#include "fakes/temp_folder.h"
#include "ipkeep/updater.h"

namespace {

// Bounds the polling so that a reply which never comes ends the test instead of hanging it.
constexpr int kMaxPollRounds = 250;  // 5 s of 20 ms rounds: far more than a loopback reply takes
constexpr int kPollRoundMs = 20;

// A fake server answer sent as one chunk, with no pause between chunks.
FakeHttpReply Reply(std::string text) {
    FakeHttpReply reply;
    reply.chunks = {std::move(text)};
    reply.pause_ms = 0;
    return reply;
}

FakeHttpReply AddressPage() {
    return Reply(
        "HTTP/1.0 200 OK\r\n\r\n<html><body>Current IP Address: 203.0.113.5</body></html>");
}

// A loopback port that nothing listens on any more.
uint16_t ClosedPort() {
    const FakeHttpServer gone{FakeHttpReply{}};
    return gone.port();
}

// Gives the "address:port" form used both for CheckIP in the services file and for the provider
// box.
std::string Loopback(uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

class IpKeepUpdaterTest : public ::testing::Test {
  protected:
    // The socket layer must start before any server or updater opens a connection; if it cannot,
    // the test stops.
    void SetUp() override { ASSERT_TRUE(net::NetStartup()); }

    // The program folder as a user would leave it: the services file pointing the address
    // service at loopback, the preferences and the mode's account (provider box included).
    void Begin(uint16_t address_port, const std::string& provider_box, const std::string& mode,
               const std::string& wan_box) {
        // D1 and D2 hold the same account, so either mode loads the same user, password and
        // provider box.
        ASSERT_TRUE(
            files::Write(folder / "QuibblyHosts.ini",
                         "[Hosts]\r\nCheckIP=" + Loopback(address_port) +
                             "\r\nDynDNS=members.example.org\r\nMail=ipkeep@example.org\r\n"));
        ASSERT_TRUE(files::Write(folder / "IP_KEEP_P.cfg", mode + "\r\n" + wan_box + "\r\n"));
        const std::string account = "myhost\r\nme\r\npw\r\n" + provider_box + "\r\n";
        ASSERT_TRUE(files::Write(folder / "IP_KEEP_D1.cfg", account));
        ASSERT_TRUE(files::Write(folder / "IP_KEEP_D2.cfg", account));
        updater = std::make_unique<Updater>(folder.path(), view, clock, protector);
        updater->LoadConfiguration();
    }

    // Runs the reply timer's rounds as the timer would, until one does not re-arm it.
    void PollUntilJudged() {
        // TakeReplyTimer consumes one arming of the reply timer. Each round waits 20 ms and then
        // polls, and the loop stops once a poll does not re-arm the timer or after 250 rounds.
        for (int round = 0; round < kMaxPollRounds && view.TakeReplyTimer(); ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollRoundMs));
            updater->PollReply();
        }
    }

    bool Logged(const std::string& text) { return view.log().find(text) != std::string::npos; }

    TempFolder folder;
    FakeClock clock;
    FakeSecretProtector protector;
    FakeUpdaterView view;
    std::unique_ptr<Updater> updater;
};

// When the address service cannot be reached, Start writes its banner with the fake clock's time,
// reports ready and then the CheckIP failure.
TEST_F(IpKeepUpdaterTest, StartWithoutTheAddressService) {
    Begin(ClosedPort(), "", "DNS", "198.51.100.7");
    view.Reset();
    updater->Start();
    EXPECT_TRUE(view.log().starts_with(
        "Started at: 14:05:09 on 12/13/2026\r\n"
        "v1.2 Quibbly dynamic DNS updater: keeps one DynDNS or No-IP host at your WAN IP\r\n\r\n"))
        << view.log();
    EXPECT_EQ(view.statuses(), (std::vector<std::string>{
                                   "DNS Updater ready to operate...",
                                   "Could not establish connection to CheckIP",
                               }));
    // No fetch has succeeded, so Get IP empties the box.
    EXPECT_EQ(view.wan_box, "");
}

// The fetched address equals the WAN box once the box's surrounding blanks are ignored. So no
// request goes out, the tray stays as it was, and the next check is armed 600000 ms (ten minutes)
// ahead.
TEST_F(IpKeepUpdaterTest, UnchangedAddressSendsNothing) {
    const FakeHttpServer address(AddressPage());
    const FakeHttpServer provider(Reply("good 203.0.113.5"));
    Begin(address.port(), Loopback(provider.port()), "DNS", " 203.0.113.5 ");
    updater->Run();
    EXPECT_EQ(view.statuses(), (std::vector<std::string>{
                                   "IPKEEP Running......",
                                   "14:05:09: Your WAN IP has not changed",
                               }));
    EXPECT_EQ(updater->CurrentWanAddress(), "203.0.113.5");
    EXPECT_TRUE(provider.requests().empty());
    EXPECT_TRUE(view.tray_icons.empty());
    EXPECT_EQ(view.check_timer_ms, 600000u);
}

// The fetched address differs from the box, so the box takes it and one DNS request is sent. Its
// Host header comes from the DynDNS key, not the provider box, and the reply is polled until it
// can be judged.
TEST_F(IpKeepUpdaterTest, ChangedAddressIsSentOnce) {
    const FakeHttpServer address(AddressPage());
    const FakeHttpServer provider(Reply("HTTP/1.0 200 OK\r\n\r\ngood 203.0.113.5"));
    Begin(address.port(), Loopback(provider.port()), "DNS", "198.51.100.7");
    updater->Run();
    EXPECT_EQ(view.wan_box, "203.0.113.5");
    PollUntilJudged();

    EXPECT_EQ(provider.requests(),
              (std::vector<std::string>{
                  "GET /nic/update?system=dyndns&hostname=myhost&myip=203.0.113.5"
                  "&wildcard=OFF&mx=&backmx=NO HTTP/1.0\r\n"
                  "Host: members.example.org\r\n"
                  "Authorization: Basic bWU6cHc=\r\n"
                  "User-Agent: QB_IPKEEP WinXP/1.1 ipkeep@example.org\r\n"
                  "\r\n",
              }));
    // Every Log text gets its own CR LF, so lines that carry one are followed by an empty line.
    EXPECT_EQ(view.log(),
              "Server IP is : 127.0.0.1\r\n\r\n"
              "Connected to : " +
                  Loopback(provider.port()) +
                  "\r\n\r\n"
                  "HTTP/1.0 200 OK\r\n\r\ngood 203.0.113.5\r\n");
    EXPECT_EQ(view.status(), "14:05:09: WAN IP status: Updated!");
    EXPECT_EQ(view.tray_icons,
              (std::vector<TrayPicture>{TrayPicture::kUpdating, TrayPicture::kIdle}));
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500, 500}));  // fetch, connected, sent

    // The next check finds the box already holding the fetched address, so it fetches again but
    // sends nothing.
    updater->CheckTimerExpired();
    EXPECT_EQ(view.status(), "14:05:09: Your WAN IP has not changed");
    EXPECT_EQ(provider.requests().size(), 1u);
    EXPECT_EQ(address.requests().size(), 2u);
}

// Each Force opens a new connection, and the server answers with its next chunk. Replies are added
// to the data window without clearing it, so once "good" is there it outweighs any later "nochg"
// until Clear empties the window.
TEST_F(IpKeepUpdaterTest, JudgementSearchesTheWholeDataWindow) {
    const FakeHttpServer address(AddressPage());
    FakeHttpReply replies = Reply("");
    replies.chunks_per_connection = {{"nochg 203.0.113.5"}, {"good 203.0.113.5"}, {"nochg"}};
    const FakeHttpServer provider(replies);
    Begin(address.port(), Loopback(provider.port()), "DNS", "203.0.113.5");
    struct Step {
        const char* name;
        bool clear_first;
        const char* status;
    } steps[] = {
        {"first reply nochg", false, "14:05:09: WAN IP status: No Change."},
        {"then good", false, "14:05:09: WAN IP status: Updated!"},
        {"nochg while good is still shown", false, "14:05:09: WAN IP status: Updated!"},
        {"nochg after Clear", true, "14:05:09: WAN IP status: No Change."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.clear_first)
            updater->Clear();
        updater->Force();
        PollUntilJudged();
        EXPECT_EQ(view.status(), step.status);
        EXPECT_EQ(view.log(), updater->DataWindowText());
    }
    EXPECT_EQ(provider.requests().size(), 4u);
}

// The provider accepts the connection but never answers. Force arms the reply timer once and each
// of the three polls re-arms it, which makes four arms, and the tray never returns to idle.
TEST_F(IpKeepUpdaterTest, ProviderThatNeverAnswersKeepsThePollGoing) {
    FakeHttpReply silent;
    silent.hold_open = true;
    const FakeHttpServer provider(silent);
    Begin(ClosedPort(), Loopback(provider.port()), "NOIP", "203.0.113.5");
    updater->Force();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(view.TakeReplyTimer());
        updater->PollReply();
    }
    EXPECT_EQ(view.reply_timer_arms, 4);
    EXPECT_TRUE(view.log().ends_with("Connected to : " + Loopback(provider.port()) + "\r\n\r\n"))
        << view.log();
    EXPECT_EQ(view.tray_icons, std::vector<TrayPicture>{TrayPicture::kUpdating});
}

// A refused connection is logged, arms no reply timer and leaves the tray showing updating.
TEST_F(IpKeepUpdaterTest, RefusedConnection) {
    const std::string provider = Loopback(ClosedPort());
    Begin(ClosedPort(), provider, "DNS", "203.0.113.5");
    updater->Force();
    EXPECT_EQ(view.log(),
              "Server IP is : 127.0.0.1\r\n\r\n"
              "ERROR connecting to " +
                  provider + "\r\n\r\n");
    EXPECT_EQ(view.reply_timer_arms, 0);
    EXPECT_EQ(view.tray_icons, std::vector<TrayPicture>{TrayPicture::kUpdating});
}

// An empty provider box (two blanks) is never looked up, so the log names no host. A mode that
// selects no provider still connects, but has no request to write.
TEST_F(IpKeepUpdaterTest, RequestThatCannotBeWritten) {
    const FakeHttpServer provider(Reply("good"));
    struct Case {
        const char* name;
        const char* mode;
        std::string provider_box;
        const char* log;
    } cases[] = {
        // Nothing to look up, so no connection is started.
        {"empty provider box", "DNS", "  ",
         "Connected to : \r\n\r\nCould not write request!\r\n\r\n"},
        {"mode that selects no provider", "DYNDNS", Loopback(provider.port()),
         "Server IP is : 127.0.0.1\r\n\r\nConnected to : 127.0.0.1:*\r\n\r\n"
         "Could not write request!\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.Reset();
        Begin(ClosedPort(), c.provider_box, c.mode, "203.0.113.5");
        updater->SetBox(UpdaterBox::kProvider, c.provider_box);
        updater->Force();
        std::string expected = c.log;
        // The loopback port is known only at run time, so the row marks it with '*' and the port
        // is spliced in here.
        const size_t star = expected.find('*');
        if (star != std::string::npos)
            expected.replace(star, 1, std::to_string(provider.port()));
        EXPECT_EQ(view.log(), expected);
        EXPECT_EQ(view.reply_timer_arms, 0);
    }
    // A connection made by the unknown-mode row arrives with no request bytes at all.
    for (const std::string& request : provider.requests())
        EXPECT_EQ(request, "");
}

// With debug on, the log shows the request with the password hidden, in neither its raw nor its
// encoded form. On the wire, the password "p w&d#1 " is trimmed and then encoded as
// "p%20w%26d%231".
TEST_F(IpKeepUpdaterTest, DebugLogHidesSecretsAndSpecialPasswordArrivesIntact) {
    const FakeHttpServer provider(Reply("myhost:1"));
    Begin(ClosedPort(), Loopback(provider.port()), "NOIP", "203.0.113.5");
    updater->SetBox(UpdaterBox::kPassword, "p w&d#1 ");
    updater->ToggleDebug();
    EXPECT_EQ(view.status(), "Debug on");
    updater->Force();
    PollUntilJudged();

    EXPECT_TRUE(Logged("Connected to : " + Loopback(provider.port()) +
                       "\r\n\r\n"
                       "GET /dns?username=me&password=********&hostname=myhost&ip=203.0.113.5"
                       " HTTP/1.0\r\n"
                       "Host: " +
                       Loopback(provider.port()) +
                       "\r\n"
                       "User-Agent: QB_IPKEEP WinXP/1.1 ipkeep@example.org\r\n\r\n\r\n"))
        << view.log();
    EXPECT_FALSE(Logged("p w&d"));
    EXPECT_FALSE(Logged("p%20w"));
    ASSERT_EQ(provider.requests().size(), 1u);
    EXPECT_TRUE(provider.requests()[0].starts_with(
        "GET /dns?username=me&password=p%20w%26d%231&hostname=myhost&ip=203.0.113.5 HTTP/1.0\r\n"))
        << provider.requests()[0];
    EXPECT_EQ(view.status(), "14:05:09: WAN IP status: Updated!");

    updater->ToggleDebug();
    EXPECT_EQ(view.status(), "Debug Off");
}

// Stop clears the check timer. A later expiry neither fetches the address again nor re-arms the
// timer.
TEST_F(IpKeepUpdaterTest, StopEndsTheAutomaticChecks) {
    const FakeHttpServer address(AddressPage());
    Begin(address.port(), "", "DNS", "203.0.113.5");
    updater->Run();
    EXPECT_EQ(view.check_timer_ms, 600000u);
    updater->Stop();
    EXPECT_EQ(view.status(), "IPKEEP updating stopped!");
    EXPECT_EQ(view.check_timer_ms, std::nullopt);
    // An expiry already on its way when Stop came does nothing.
    updater->CheckTimerExpired();
    EXPECT_EQ(address.requests().size(), 1u);
    EXPECT_EQ(view.check_timer_ms, std::nullopt);
}

}  // namespace
