// Several front ends over one Redis store of the test's own: claims and registrations shared,
// one winner for a name claimed through two front ends at once, everything kept across restarts
// of the front ends and of the store, the front ends surviving the store's outage, and following
// Redis Sentinel through the loss of the store's primary.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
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
    FrontEnd(const std::string& url, const PasswordHasher& hasher, uint32_t store_wait = 0) {
        DirectoryConfig config;
        config.store = url;
        config.store_wait = store_wait;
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
    EXPECT_EQ(b.Exchange(BuildLookup("ann")),
              Bytes({0x93, 0, 192, 168, 1, 20, 0x2D, 0x9C}) + "ann" + '\0');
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
                                  "is back: " +
                                  redis_.url()),
              1u);
    EXPECT_EQ(a.LinesStartingWith("the store is back: " + redis_.url()), 1u);
}

// One primary, one replica and three Sentinels, all of the test's own, on loopback.
class SentinelStoreTest : public ::testing::Test {
  protected:
    static constexpr char kMaster[] = "qbstore";

    SentinelStoreTest() : hasher_(FastestHashCost()) {}

    void SetUp() override {
        SKIP_WITHOUT_REDIS();
        if (!SentinelTestServer::Installed())
            GTEST_SKIP() << "redis-sentinel is not installed (tools/setup.sh installs it)";
        ASSERT_TRUE(primary_.Start());
        ASSERT_TRUE(replica_.Start({"--replicaof", "127.0.0.1", std::to_string(primary_.port())}));
        ASSERT_TRUE(Within(std::chrono::seconds(15), [&] { return Linked(replica_.Address()); }));
        for (SentinelTestServer& sentinel : sentinels_)
            ASSERT_TRUE(sentinel.Start(kMaster, primary_.port()));
        // Each Sentinel has found the replica and the two others, so that they can fail over.
        ASSERT_TRUE(Within(std::chrono::seconds(20), [&] {
            for (SentinelTestServer& sentinel : sentinels_) {
                if (Count(sentinel.Address(), "replicas") != 1 ||
                    Count(sentinel.Address(), "sentinels") != 2)
                    return false;
            }
            return true;
        }));
    }

    std::string url() const {
        std::string url = "redis-sentinel://";
        for (const SentinelTestServer& sentinel : sentinels_)
            url += "127.0.0.1:" + std::to_string(sentinel.port()) + ",";
        url.back() = '/';
        return url + kMaster + "/0";
    }

    template <typename Condition>
    static bool Within(std::chrono::seconds limit, Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static std::optional<RedisReply> Ask(const RedisAddress& address,
                                         const std::vector<std::string>& command) {
        RedisConnection connection;
        if (!connection.Open(address))
            return std::nullopt;
        const std::optional<std::vector<RedisReply>> replies = connection.Pipeline({command});
        if (!replies)
            return std::nullopt;
        return (*replies)[0];
    }
    // "master", "slave", or empty when the server does not answer.
    static std::string Role(const RedisAddress& address) {
        const std::optional<RedisReply> role = Ask(address, {"ROLE"});
        return role && !role->elements.empty() ? role->elements[0].text : std::string();
    }
    // A replica whose link to its primary is up.
    static bool Linked(const RedisAddress& address) {
        const std::optional<RedisReply> role = Ask(address, {"ROLE"});
        return role && role->elements.size() > 3 && role->elements[0].text == "slave" &&
               role->elements[3].text == "connected";
    }
    // How many replicas or other Sentinels a Sentinel knows of.
    static size_t Count(const RedisAddress& sentinel, const std::string& what) {
        const std::optional<RedisReply> list = Ask(sentinel, {"SENTINEL", what, kMaster});
        return list ? list->elements.size() : 0;
    }

    PasswordHasher hasher_;
    RedisTestServer primary_;
    RedisTestServer replica_;
    SentinelTestServer sentinels_[3];
};

TEST_F(SentinelStoreTest, PrimaryKilledUnderLoadFailsOverWithoutLosingAClaim) {
    // Claims answered only once the replica has them too.
    FrontEnd a(url(), hasher_, 1);
    FrontEnd b(url(), hasher_, 1);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "n" + std::to_string(i);
        ASSERT_EQ((i % 2 ? b : a).Register(name, "pw-" + name), kRegistered) << name;
        names.push_back(name);
    }

    // Look-ups through both front ends and now and then a renewal; one second in, the primary
    // dies as in a crash.
    using Steady = std::chrono::steady_clock;
    const Steady::time_point start = Steady::now();
    std::optional<Steady::time_point> killed;
    std::optional<Steady::time_point> back[2];
    int lookups = 0;
    int unanswered = 0;
    int not_found = 0;
    int refused_renewals = 0;
    for (int i = 0; i < 100000 && Steady::now() - start < std::chrono::seconds(40); ++i) {
        if (!killed && Steady::now() - start > std::chrono::seconds(1)) {
            primary_.Kill();
            killed = Steady::now();
        }
        const std::string& name = names[static_cast<size_t>(i) % names.size()];
        for (int side = 0; side < 2; ++side) {
            const std::optional<bool> found = (side ? b : a).Found(name, 150);
            ++lookups;
            if (!found) {
                ++unanswered;
            } else if (!*found) {
                ++not_found;
            } else if (killed && !back[side]) {
                back[side] = Steady::now();
            }
        }
        if (i % 10 == 0) {
            const std::string reply =
                (i % 20 ? b : a).Exchange(BuildRegister(name, "pw-" + name, kLanIp, 11676), 150);
            refused_renewals += reply == kWrongPassword;
        }
        if (back[0] && back[1] &&
            Steady::now() - std::max(*back[0], *back[1]) > std::chrono::seconds(1))
            break;
    }
    ASSERT_TRUE(killed);
    ASSERT_TRUE(back[0] && back[1]) << "a front end did not answer again after the fail-over";
    const auto ms = [&](Steady::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t - *killed).count();
    };
    std::printf(
        "fail-over: front ends answering again %lld ms and %lld ms after the kill "
        "(down-after %u ms); %d of %d look-ups unanswered meanwhile, %d answered \"not "
        "found\"\n",
        static_cast<long long>(ms(*back[0])), static_cast<long long>(ms(*back[1])),
        SentinelTestServer::kDownAfterMs, unanswered, lookups, not_found);
    EXPECT_EQ(not_found, 0);
    EXPECT_EQ(refused_renewals, 0);
    EXPECT_EQ(Role(replica_.Address()), "master");

    // Every acknowledged claim survived: found, and still refusing another password.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(a.Found(name), true);
        EXPECT_EQ(b.Register(name, "another password"), kWrongPassword);
    }

    // The old primary comes back and the Sentinels make it a replica of the new one; the front
    // ends go on writing to the new primary only.
    ASSERT_TRUE(primary_.Start());
    ASSERT_TRUE(Within(std::chrono::seconds(30), [&] { return Linked(primary_.Address()); }));
    std::string late;
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        late = a.Register("late", "pw-late");
        return late == kRegistered;
    })) << "a new claim was not acknowledged once the old primary replicated again";
    EXPECT_EQ(b.Found("late"), true);
    const std::optional<RedisReply> stored =
        Ask(replica_.Address(), {"HEXISTS", std::string(kAccountsKey), "late"});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->integer, 1);
    EXPECT_EQ(Role(primary_.Address()), "slave");
}

}  // namespace
