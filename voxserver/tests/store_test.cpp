// Several front ends over one Redis store of the test's own: claims and registrations shared,
// one winner for a name claimed through two front ends at once, everything kept across restarts
// of the front ends and of the store, and the front ends surviving the store's outage.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/net.h"
#include "fake_server_log.h"
#include "redis_test_server.h"
#include "test_support.h"
#include "voxling/datagram.h"
#include "voxserver/directory_server.h"

namespace {

using namespace voxserver;
using voxling::BuildLookup;
using voxling::BuildRegister;

constexpr std::array<uint8_t, 4> kLanIp{192, 168, 1, 20};

// One front end on the shared store, with a client connected to it. The test's thread serves
// its socket; the claim pool answers from its own threads.
class FrontEnd {
  public:
    FrontEnd(const std::string& url, const PasswordHasher& hasher) {
        DirectoryConfig config;
        config.store = url;
        config.rate_per_second = 0;
        config.claim_workers = 1;
        server_ = std::make_unique<DirectoryServer>(config, accounts_, hasher, log_, SystemClock());
        EXPECT_TRUE(server_->Open(0));
        EXPECT_TRUE(client_.Open() && client_.Bind(0));
        EXPECT_TRUE(client_.Connect("127.0.0.1", server_->port()));
    }

    void Send(const std::string& datagram) {
        EXPECT_EQ(client_.Send(datagram), static_cast<int>(datagram.size()));
    }

    // The next reply, serving the socket meanwhile; empty when none came within `wait_ms`.
    std::string NextReply(int wait_ms = 3000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            server_->ServeWaiting(16);
            std::string reply = client_.Receive(voxling::kDatagramSize + 100);
            if (!reply.empty())
                return reply;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }

    std::string Exchange(const std::string& datagram, int wait_ms = 3000) {
        Send(datagram);
        return NextReply(wait_ms);
    }
    std::string Register(const std::string& name, const std::string& password) {
        return Exchange(BuildRegister(name, password, kLanIp, 11676));
    }
    // Found (true), not found (false), or no answer at all (nothing).
    std::optional<bool> Found(const std::string& name, int wait_ms = 3000) {
        const auto reply = voxling::ParseLookupReply(Exchange(BuildLookup(name), wait_ms));
        if (!reply)
            return std::nullopt;
        return reply->found;
    }

    DirectoryServer& server() { return *server_; }
    FakeServerLog& log() { return log_; }

    size_t LinesStartingWith(const std::string& start) {
        size_t count = 0;
        for (const std::string& line : log_.lines())
            count += line.rfind(start, 0) == 0;
        return count;
    }

  private:
    FakeServerLog log_;
    Accounts accounts_;
    std::unique_ptr<DirectoryServer> server_;
    net::UdpSocket client_;
};

class StoreTest : public ::testing::Test {
  protected:
    StoreTest() : hasher_(FastestHashCost()) {}

    void SetUp() override {
        SKIP_WITHOUT_REDIS();
        ASSERT_TRUE(redis_.Start());
    }

    RedisTestServer redis_;
    PasswordHasher hasher_;
};

const std::string kRegistered = Bytes({0x91, 0});
const std::string kWrongPassword = Bytes({0x91, 2});

TEST_F(StoreTest, TwoFrontEndsAnswerForEveryName) {
    FrontEnd a(redis_.url(), hasher_);
    FrontEnd b(redis_.url(), hasher_);
    ASSERT_EQ(a.Register("ann", "pw-ann"), kRegistered);
    // Over loopback the asker shares the registrant's public address: the local one comes back.
    EXPECT_EQ(b.Exchange(BuildLookup("ann")), Bytes({0x93, 0, 192, 168, 1, 20, 0x2D, 0x9C}) +
                                                  "ann" + '\0');
    struct Case {
        const char* name;
        std::string password;
        std::string reply;
    };
    const Case cases[] = {
        {"renewal through the other front end", "pw-ann", kRegistered},
        {"another password", "pw-bob", kWrongPassword},
        {"the same wrong one again (its tag)", "pw-bob", kWrongPassword},
        {"renewal again (its tag)", "pw-ann", kRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.Register("ann", c.password), c.reply);
    }
    EXPECT_EQ(b.Found("bob"), false);
    EXPECT_EQ(b.Register("bob", "pw-bob"), kRegistered);
    EXPECT_EQ(a.Found("bob"), true);
    EXPECT_EQ(a.Register("bob", "pw-ann"), kWrongPassword);
    EXPECT_EQ(b.LinesStartingWith("claimed new name \"bob\" from 127.0.0.1:"), 1u);
    EXPECT_EQ(b.LinesStartingWith("registered \"ann\" from 127.0.0.1:"), 2u);
}

TEST_F(StoreTest, NameClaimedThroughTwoFrontEndsAtOnceHasOneOwner) {
    FrontEnd a(redis_.url(), hasher_);
    FrontEnd b(redis_.url(), hasher_);
    for (const char* name : {"zed", "yan", "xia"}) {
        SCOPED_TRACE(name);
        // Both claims wait in their pools until both front ends have read theirs.
        a.server().claim_pool()->Hold();
        b.server().claim_pool()->Hold();
        a.Send(BuildRegister(name, std::string("from-a-") + name, kLanIp, 1));
        b.Send(BuildRegister(name, std::string("from-b-") + name, kLanIp, 2));
        EXPECT_EQ(a.NextReply(50), "");
        EXPECT_EQ(b.NextReply(50), "");
        a.server().claim_pool()->Release();
        b.server().claim_pool()->Release();
        const std::vector<std::string> replies = {a.NextReply(), b.NextReply()};
        ASSERT_TRUE(replies == std::vector<std::string>({kRegistered, kWrongPassword}) ||
                    replies == std::vector<std::string>({kWrongPassword, kRegistered}));
        const bool a_won = replies[0] == kRegistered;
        // The winner's password renews through either front end; the loser's through none.
        EXPECT_EQ(b.Register(name, std::string(a_won ? "from-a-" : "from-b-") + name), kRegistered);
        EXPECT_EQ(a.Register(name, std::string(a_won ? "from-b-" : "from-a-") + name),
                  kWrongPassword);
    }
}

TEST_F(StoreTest, ClaimsAndRegistrationsOutliveTheFrontEnds) {
    {
        FrontEnd a(redis_.url(), hasher_);
        FrontEnd b(redis_.url(), hasher_);
        ASSERT_EQ(a.Register("ann", "pw-ann"), kRegistered);
        ASSERT_EQ(b.Register("bob", "pw-bob"), kRegistered);
    }
    FrontEnd a(redis_.url(), hasher_);
    FrontEnd b(redis_.url(), hasher_);
    EXPECT_EQ(a.Found("bob"), true);
    EXPECT_EQ(b.Found("ann"), true);
    EXPECT_EQ(a.Register("bob", "pw-ann"), kWrongPassword);
    EXPECT_EQ(b.Register("bob", "pw-bob"), kRegistered);
}

TEST_F(StoreTest, FrontEndSurvivesTheStoreGoingAwayAndServesAgainWhenItIsBack) {
    FrontEnd a(redis_.url(), hasher_);
    ASSERT_EQ(a.Register("ann", "pw-ann"), kRegistered);
    redis_.Kill();
    // Nothing it cannot answer correctly: no "not found" for a name that is registered.
    EXPECT_EQ(a.Found("ann", 300), std::nullopt);
    EXPECT_EQ(a.Exchange(BuildRegister("cat", "pw-cat", kLanIp, 11676), 300), "");
    EXPECT_EQ(a.Found("ann", 300), std::nullopt);
    ASSERT_TRUE(redis_.Start());
    // Served again within seconds; the claim and the registration from before are there.
    std::optional<bool> found;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!found && std::chrono::steady_clock::now() < deadline)
        found = a.Found("ann", 200);
    EXPECT_EQ(found, true);
    EXPECT_EQ(a.Register("ann", "other"), kWrongPassword);
    EXPECT_EQ(a.Register("cat", "pw-cat"), kRegistered);
    // The outage and its end are each logged once.
    EXPECT_EQ(a.LinesStartingWith("lost the store, answering nothing that needs it until it "
                                  "is back: " + redis_.url()),
              1u);
    EXPECT_EQ(a.LinesStartingWith("the store is back: " + redis_.url()), 1u);
}

}  // namespace
