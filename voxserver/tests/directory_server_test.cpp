// The directory over loopback UDP: claiming, renewing, refusals, expiry, look-ups, the rate limit,
// the accounts file across restarts, and hostile datagrams.
#include "voxserver/directory_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "common/files.h"
#include "common/net.h"
#include "fake_server_log.h"
#include "fakes/fake_clock.h"
#include "fakes/temp_folder.h"
#include "test_support.h"
#include "voxling/datagram.h"

namespace {

using namespace voxserver;
using voxling::BuildLookup;
using voxling::BuildRegister;

// The local address every registration in these tests gives; a look-up from the registrant's own
// public address gets it back.
constexpr std::array<uint8_t, 4> kLanIp{192, 168, 1, 20};

// A datagram as if it came from `address`:`port`, for calling Answer directly without going
// through the socket.
ReceivedDatagram From(const char* address, uint16_t port, std::string bytes) {
    return ReceivedDatagram{std::move(bytes), address, port};
}

class DirectoryServerTest : public ::testing::Test {
  protected:
    // The cheapest hash cost keeps the many claims quick; the per-address rate starts at 0 here,
    // and only the rate-limit test sets a real one.
    DirectoryServerTest() : hasher_(FastestHashCost()) {
        config_.accounts_path = folder_ / "accounts.txt";
        config_.limits.lifetime_ms = 180000;
        config_.rate_per_second = 0;
    }

    // A server on the current accounts file, as after a (re)start; a running one is shut down
    // first as the program does it, writing its accounts.
    void Start() {
        // Flush first, so the old server's claims are on disk before the new one loads them, as a
        // shutdown would write them.
        if (server_) {
            ASSERT_TRUE(server_->Flush());
        }
        server_.reset();
        std::string error;
        // Loading a fresh Accounts from the file, instead of reusing the old one, is what drops
        // every tag across a restart, while the new server starts with no registrations.
        std::optional<Accounts> loaded = Accounts::Load(config_.accounts_path, error);
        ASSERT_TRUE(loaded) << error;
        accounts_ = std::make_unique<Accounts>(std::move(*loaded));
        server_ = std::make_unique<DirectoryServer>(config_, *accounts_, hasher_, log_, clock_);
        // Port 0 lets the system choose a free port; the client then connects to whatever port()
        // reports.
        ASSERT_TRUE(server_->Open(0));
        ASSERT_TRUE(client_.Open() && client_.Bind(0));
        ASSERT_TRUE(client_.Connect("127.0.0.1", server_->port()));
    }

    // Sends a datagram over loopback, lets the server answer it, and returns the reply (empty
    // when none came). Both waits are bounded.
    std::string Exchange(const std::string& datagram) {
        // Send must take the whole datagram in one call; a shorter count means the server got
        // something other than the test built.
        EXPECT_EQ(client_.Send(datagram), static_cast<int>(datagram.size()));
        // Up to 400 polls 5 ms apart (about 2 s) until the server has read something; ServeWaiting
        // gives the number of datagrams it handled.
        for (int i = 0; i < 400 && server_->ServeWaiting(16) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Then up to 40 reads 5 ms apart (about 200 ms) for the reply; none gives an empty string,
        // which the callers compare like any other reply.
        for (int i = 0; i < 40; ++i) {
            // The buffer is larger than a datagram, so an oversized reply shows as a mismatch
            // instead of being cut to fit.
            std::string reply = client_.Receive(voxling::kDatagramSize + 100);
            if (!reply.empty())
                return reply;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    std::string Register(const std::string& name, const std::string& password,
                         uint16_t port = 11676) {
        return Exchange(BuildRegister(name, password, kLanIp, port));
    }

    TempFolder folder_;
    FakeClock clock_;
    FakeServerLog log_;
    PasswordHasher hasher_;
    DirectoryConfig config_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<DirectoryServer> server_;
    net::UdpSocket client_;
};

TEST_F(DirectoryServerTest, RegisterAnswersEachResult) {
    // Room for four registrations: ann, bob, Ann and the 99-byte name fill it, so "dan" is the
    // fifth and gets 3, while bob's renewal still gets 0.
    config_.limits.max_users = 4;
    Start();
    // A Register reply is two bytes: kind 0x91 and the RegisterResult (0 registered, 1 syntax
    // error, 2 wrong password, 3 too many users).
    ASSERT_EQ(Register("ann", "pw-ann"), Bytes({0x91, 0}));
    ASSERT_EQ(Register("bob", "pw-bob"), Bytes({0x91, 0}));
    struct Case {
        const char* name;
        std::string datagram;
        int result;
    };
    // A Register datagram up to and including the password's NUL, for building ones whose address
    // or port is cut short.
    const std::string register_head = Bytes({0x90}) + "eve" + '\0' + "pw" + '\0';
    // The length limits are inclusive: 99 bytes pass and 100 fail; any truncated field, even a
    // port missing its second byte, is a syntax error.
    const Case cases[] = {
        {"renewal with the same password", BuildRegister("ann", "pw-ann", kLanIp, 11676), 0},
        {"another password for a claimed name", BuildRegister("ann", "pw-bob", kLanIp, 11676), 2},
        {"claimed name, empty password", BuildRegister("bob", "", kLanIp, 11676), 2},
        {"name differing in case is another name", BuildRegister("Ann", "x", kLanIp, 11676), 0},
        {"identity of 99 bytes", BuildRegister(std::string(99, 'n'), "p", kLanIp, 1), 0},
        {"identity of 100 bytes", BuildRegister(std::string(100, 'n'), "p", kLanIp, 1), 1},
        {"password of 100 bytes", BuildRegister("carl", std::string(100, 'p'), kLanIp, 1), 1},
        {"empty identity", BuildRegister("", "p", kLanIp, 1), 1},
        {"port cut off", register_head + Bytes({127, 0, 0, 1, 0x2D}), 1},
        {"password without NUL", Bytes({0x90}) + "eve" + '\0' + "pw", 1},
        {"kind byte alone", Bytes({0x90}), 1},
        {"full: a fifth name", BuildRegister("dan", "pw", kLanIp, 11676), 3},
        {"full: renewing a live name still works", BuildRegister("bob", "pw-bob", kLanIp, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Exchange(c.datagram), Bytes({0x91, c.result}));
    }
}

TEST_F(DirectoryServerTest, LookupAnswersTheRegistrationAndEchoesTheName) {
    Start();
    // The port goes out high byte first, so 0x2D9C appears in the reply as 0x2D then 0x9C.
    ASSERT_EQ(Register("ann", "pw", 0x2D9C), Bytes({0x91, 0}));
    // Over loopback the asker shares the registrant's public address: the local one comes back.
    EXPECT_EQ(Exchange(BuildLookup("ann")), Bytes({0x93, 0,              // found
                                                   192, 168, 1, 20,      // local address
                                                   0x2D, 0x9C,           // registered port
                                                   'a', 'n', 'n', 0}));  // name asked for
    const std::string odd_name = "Zo\xEB \x01%";
    const std::string long_name(300, 'q');
    struct Case {
        const char* name;
        std::string lookup;
        std::string reply;
    };
    // A miss still carries six zero bytes of address and port, so found and not-found replies
    // share one layout.
    const std::string zero_address = Bytes({0, 0, 0, 0, 0, 0});
    // Every reply echoes the name exactly as asked plus a NUL, even one of 300 bytes or one sent
    // without its NUL; status 1 means not found.
    const Case cases[] = {
        {"unknown name", BuildLookup("bob"), Bytes({0x93, 1}) + zero_address + "bob" + '\0'},
        {"case counts", BuildLookup("Ann"), Bytes({0x93, 1}) + zero_address + "Ann" + '\0'},
        {"bytes kept as asked", BuildLookup(odd_name),
         Bytes({0x93, 1}) + zero_address + odd_name + '\0'},
        {"longer than any name", BuildLookup(long_name),
         Bytes({0x93, 1}) + zero_address + long_name + '\0'},
        {"name without NUL", Bytes({0x92, 'a', 'n'}),
         Bytes({0x93, 1}) + zero_address + "an" + '\0'},
        {"no name at all", Bytes({0x92}), Bytes({0x93, 1}) + zero_address + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Exchange(c.lookup), c.reply);
    }
}

TEST_F(DirectoryServerTest, SameRouterRuleComparesPublicAddresses) {
    Start();
    // Registers through Answer from a chosen public address; source port 40000 differs from the
    // registered 11676, which shows which one a look-up returns.
    const auto registered = [&](const char* from, std::array<uint8_t, 4> local) {
        return server_->Answer(From(from, 40000, BuildRegister("ann", "pw", local, 11676)));
    };
    struct Case {
        const char* name;
        const char* registrant;
        std::array<uint8_t, 4> local_ip;
        const char* asker;
        std::array<uint8_t, 4> answer;
    };
    const Case cases[] = {
        {"asker elsewhere gets the public address",
         "198.18.0.7",
         kLanIp,
         "198.18.0.9",
         {198, 18, 0, 7}},
        {"asker behind the same router gets the local one", "198.18.0.7", kLanIp, "198.18.0.7",
         kLanIp},
        {"registrant without a local address",
         "198.18.0.7",
         {0, 0, 0, 0},
         "198.18.0.7",
         {198, 18, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers ann again, so the look-up always sees the registration just made.
        ASSERT_EQ(registered(c.registrant, c.local_ip), Bytes({0x91, 0}));
        const auto reply = server_->Answer(From(c.asker, 11676, BuildLookup("ann")));
        ASSERT_TRUE(reply);
        const auto parsed = voxling::ParseLookupReply(*reply);
        ASSERT_TRUE(parsed && parsed->found);
        EXPECT_EQ(parsed->address.ip, c.answer);
        EXPECT_EQ(parsed->address.port, 11676);  // the registered port, not the source port
    }
}

TEST_F(DirectoryServerTest, RegistrationsExpireWithoutRenewal) {
    config_.limits.lifetime_ms = 180000;
    // A single place: whether bob fits shows whether ann's registration still counts as live.
    config_.limits.max_users = 1;
    Start();
    const auto found = [&](const std::string& name) {
        return voxling::ParseLookupReply(Exchange(BuildLookup(name)))->found;
    };
    ASSERT_EQ(Register("ann", "pw"), Bytes({0x91, 0}));
    // 179999 ms is one short of the 180000 ms lifetime: ann is still found, and bob is refused as
    // full with 3.
    clock_.Advance(179999);
    EXPECT_TRUE(found("ann"));
    EXPECT_EQ(Register("bob", "pw"), Bytes({0x91, 3}));
    // At exactly 180000 ms the registration is gone, because a registration counts as expired once
    // now reaches expires_ms.
    clock_.Advance(1);
    EXPECT_FALSE(found("ann"));
    // The expired registration frees its place; its name stays claimed by its password.
    EXPECT_EQ(Register("bob", "pw"), Bytes({0x91, 0}));
    // Counting from ann's claim, bob registered at 180000 and would expire at 360000; renewing at
    // 300000 moves that to 480000.
    clock_.Advance(120000);
    EXPECT_EQ(Register("bob", "pw"), Bytes({0x91, 0}));  // a renewal starts a new lifetime
    clock_.Advance(120000);
    EXPECT_TRUE(found("bob"));
    // At 480000, exactly one lifetime after the renewal, bob is gone.
    clock_.Advance(60000);
    EXPECT_FALSE(found("bob"));
    // ann's registration expired long ago, yet the claim holds: another password is still refused
    // with 2.
    EXPECT_EQ(Register("ann", "other"), Bytes({0x91, 2}));
}

TEST_F(DirectoryServerTest, RateLimitDropsAFloodFromOneAddressOnly) {
    config_.rate_per_second = 10;
    // A burst of 5 at 10 per second: 50 look-ups in the same instant from one address get exactly
    // 5 answers.
    config_.burst = 5;
    Start();
    const auto answered = [&](const char* from, int count) {
        int replies = 0;
        for (int i = 0; i < count; ++i)
            replies += server_->Answer(From(from, 11676, BuildLookup("x"))).has_value();
        return replies;
    };
    EXPECT_EQ(answered("198.18.0.5", 50), 5);
    EXPECT_EQ(answered("198.18.0.6", 3), 3);  // another address keeps its own allowance
    clock_.Advance(500);                      // half a second refills five
    EXPECT_EQ(answered("198.18.0.5", 50), 5);
    int rate_lines = 0;
    for (const std::string& line : log_.lines())
        rate_lines += line == "rate limit: dropping datagrams from 198.18.0.5";
    EXPECT_EQ(rate_lines, 2);  // once per flood, not per datagram
}

TEST_F(DirectoryServerTest, ClaimsSurviveARestartAndPasswordsStayOut) {
    Start();
    ASSERT_EQ(Register("ann", "Secret-one"), Bytes({0x91, 0}));
    ASSERT_EQ(Register("name with space%", "Secret-two"), Bytes({0x91, 0}));
    ASSERT_EQ(Register("ann", "Secret-wrong"), Bytes({0x91, 2}));
    clock_.Advance(1000);
    server_->Tick();  // written within a second, before any shutdown
    const std::optional<std::string> file = files::Read(config_.accounts_path);
    ASSERT_TRUE(file);
    // The file holds only hashes: no part of any password appears in it.
    EXPECT_EQ(file->find("Secret"), std::string::npos);
    // The write must not leave the .new path behind.
    EXPECT_FALSE(files::IsFile(config_.accounts_path + ".new"));

    Start();  // a new run: nothing is registered, every name is still claimed
    EXPECT_FALSE(voxling::ParseLookupReply(Exchange(BuildLookup("ann")))->found);
    // Each name still answers only to its own password; a password is not accepted for another
    // name.
    EXPECT_EQ(Register("ann", "Secret-two"), Bytes({0x91, 2}));
    EXPECT_EQ(Register("ann", "Secret-one"), Bytes({0x91, 0}));
    EXPECT_EQ(Register("name with space%", "Secret-one"), Bytes({0x91, 2}));
    EXPECT_EQ(Register("name with space%", "Secret-two"), Bytes({0x91, 0}));
    // No log line, of a claim or of a refusal, may contain the password text.
    for (const std::string& line : log_.lines())
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
}

// Argon2id runs only for a new name and for a password not seen before in this run; renewals
// and repeated wrong passwords are settled by keyed tags.
TEST_F(DirectoryServerTest, ArgonRunsOnlyForUnknownPasswords) {
    Start();
    ASSERT_EQ(Register("ann", "right"), Bytes({0x91, 0}));
    Start();  // a restart forgets every tag
    struct Step {
        const char* name;
        const char* password;
        int result;
        uint64_t argon_runs;  // counted from the restart
    };
    // argon_runs counts up from the restart: a new wrong password costs one run and its repeat
    // none (its rejected tag), the right one costs one more, and after that every password, right
    // or wrong, is settled by the verified tag.
    const Step steps[] = {
        {"wrong password, first time", "wrong", 2, 1},
        {"the same wrong password again", "wrong", 2, 1},
        {"another wrong password", "worse", 2, 2},
        {"right password, first time", "right", 0, 3},
        {"renewal", "right", 0, 3},
        {"wrong once the right one is known", "wrong", 2, 3},
        {"renewal again", "right", 0, 3},
    };
    // slow_runs counts every Argon2id run since the hasher was built; subtracting the count taken
    // here leaves only the runs made after the restart.
    const uint64_t before = hasher_.slow_runs();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(Register("ann", step.password), Bytes({0x91, step.result}));
        EXPECT_EQ(hasher_.slow_runs() - before, step.argon_runs);
    }
}

// A failed write keeps the claims in memory, is logged once, and is tried again until it works.
TEST_F(DirectoryServerTest, UnwritableAccountsFileIsRetried) {
    // The state folder does not exist yet, so every write of the accounts file fails until the
    // test creates it.
    const std::string folder = folder_ / "state";
    config_.accounts_path = folder + "/accounts.txt";
    Start();
    ASSERT_EQ(Register("ann", "pw"), Bytes({0x91, 0}));
    // Three ticks a second apart, each one trying the write again; the failure must still appear
    // in the log only once.
    for (int i = 0; i < 3; ++i) {
        clock_.Advance(1000);
        server_->Tick();
    }
    // Flush reports the failure as well.
    EXPECT_FALSE(server_->Flush());
    const std::vector<std::string> failed = {"cannot write the accounts file " + folder +
                                             "/accounts.txt"};
    const std::vector<std::string> lines = log_.lines();  // after the line of the claim
    // After the claim's line, exactly one failure line remains.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), failed);
    // Once the folder exists, the next tick writes the file with no new claim needed.
    ASSERT_TRUE(files::MakeFolder(folder));
    clock_.Advance(1000);
    server_->Tick();
    const std::optional<std::string> written = files::Read(config_.accounts_path);
    ASSERT_TRUE(written);
    // rfind at position 0 checks that the file starts with the header followed by ann's line.
    EXPECT_EQ(written->rfind("voxserver accounts 1\r\nann $argon2id$", 0), 0u);
}

TEST_F(DirectoryServerTest, LogHasOneLinePerRegistrationAndRefusal) {
    Start();
    Register("ann", "pw");
    Register("ann", "pw");
    Register("ann", "bad");
    // The newline in the name is logged as \x0A inside the quotes, so it cannot start a line of
    // its own.
    Register("a\nforged line", "pw");
    // A Register with no NUL after its name is a syntax error; the log shows - in place of a name.
    Exchange(Bytes({0x90, 'x'}));
    Exchange(BuildLookup("ann"));  // look-ups are not logged
    const std::vector<std::string> expected = {
        "claimed new name \"ann\" from 127.0.0.1:" + std::to_string(client_.BoundPort()) +
            " local 192.168.1.20:11676",
        "registered \"ann\" from 127.0.0.1:" + std::to_string(client_.BoundPort()) +
            " local 192.168.1.20:11676",
        "refused (wrong password) \"ann\" from 127.0.0.1:" + std::to_string(client_.BoundPort()),
        "claimed new name \"a\\x0Aforged line\" from 127.0.0.1:" +
            std::to_string(client_.BoundPort()) + " local 192.168.1.20:11676",
        "refused (syntax error) - from 127.0.0.1:" + std::to_string(client_.BoundPort()),
    };
    EXPECT_EQ(log_.lines(), expected);
}

TEST_F(DirectoryServerTest, RandomDatagramsAreAnsweredSafely) {
    config_.limits.max_users = 50;
    config_.limits.max_accounts = 50;
    Start();
    ASSERT_EQ(Register("ann", "pw"), Bytes({0x91, 0}));
    // The fixed seed makes the random datagrams the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        // Lengths from 0 to 79, and every 50th round 1400 more, to reach datagrams near or beyond
        // a full packet.
        std::string datagram(random() % 80 + (round % 50 == 0 ? 1400 : 0), '\0');
        for (char& c : datagram)
            c = static_cast<char>(random() % 3 == 0 ? 0 : random() % 8 == 0 ? 'a' : random());
        // Two rounds in three start with the Register (0x90) or Lookup (0x92) kind, so most
        // datagrams pass the kind check.
        if (!datagram.empty() && round % 3 != 0)
            datagram[0] = static_cast<char>(round % 2 ? 0x90 : 0x92);
        const auto reply = server_->Answer(From("198.18.0.3", 1024, datagram));
        if (reply) {
            // A reply has at least its kind and status; a look-up reply adds 9 bytes (kind,
            // status, address, port, NUL) to a name that took all but the kind byte, hence at most
            // size + 8.
            ASSERT_GE(reply->size(), 2u);
            EXPECT_LE(reply->size(), datagram.size() + 8);
        }
    }
    // Some of it reaches the socket too; the server keeps answering afterwards.
    for (int round = 0; round < 50; ++round) {
        std::string datagram(random() % 64 + 1, '\0');
        for (char& c : datagram)
            c = static_cast<char>(random());
        client_.Send(datagram);
    }
    // Serves whatever reached the socket, for up to 100 rounds while anything was still served;
    // the client then throws every reply away.
    for (int i = 0; i < 100 && server_->ServeWaiting(64) > 0; ++i) {
    }
    while (!client_.Receive(2000).empty()) {
    }
    // Afterwards ann still renews and is found: the noise has not broken the server's state.
    EXPECT_EQ(Register("ann", "pw"), Bytes({0x91, 0}));
    EXPECT_TRUE(voxling::ParseLookupReply(Exchange(BuildLookup("ann")))->found);
}

TEST_F(DirectoryServerTest, OtherKindsGetNoAnswer) {
    Start();
    // Only 0x90 and 0x92 get answers; the reply kinds 0x91 and 0x93 sent to the server get none
    // either.
    for (const int kind : {0x00, 0x7F, 0x80, 0x86, 0x91, 0x93, 0x94, 0xFF}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(server_->Answer(From("198.18.0.3", 1024, Bytes({kind, 0, 0}))));
    }
}

// With the claim pool, the packet path never runs Argon2id: a new name waits for a pool thread,
// and everything else is answered meanwhile.
class ClaimPoolTest : public DirectoryServerTest {
  protected:
    // One worker and a queue of two make a full queue reachable with three claims;
    // claims_per_second starts at 0, and only the rate test sets a real one.
    ClaimPoolTest() {
        config_.claim_workers = 1;
        config_.claim_queue = 2;
        config_.claims_per_second = 0;
    }

    // Sends every datagram, lets the server read them all, and collects the replies that come
    // within `wait_ms`.
    std::vector<std::string> SendAll(const std::vector<std::string>& datagrams, int wait_ms) {
        for (const std::string& d : datagrams)
            client_.Send(d);
        size_t read = 0;
        // Keeps reading until every sent datagram has been taken off the socket, for at most 400
        // polls 5 ms apart.
        for (int i = 0; i < 400 && read < datagrams.size(); ++i) {
            read += server_->ServeWaiting(64);
            if (read < datagrams.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(read, datagrams.size());
        return Collect(wait_ms);
    }
    // Collects for the whole wait instead of stopping at the first reply, so an extra or late
    // reply shows up too.
    std::vector<std::string> Collect(int wait_ms) {
        std::vector<std::string> replies;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string reply = client_.Receive(voxling::kDatagramSize + 100);
            if (reply.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            else
                replies.push_back(std::move(reply));
        }
        return replies;
    }
    std::vector<std::string> Claims(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const std::string& name : names)
            out.push_back(BuildRegister(name, "pw-" + name, kLanIp, 11676));
        return out;
    }
    size_t LogLines(const std::string& line) {
        size_t count = 0;
        for (const std::string& l : log_.lines())
            count += l == line;
        return count;
    }
    std::string From() const { return " from 127.0.0.1:" + std::to_string(client_.BoundPort()); }
};

TEST_F(ClaimPoolTest, LookupsAndRenewalsDoNotWaitForAHash) {
    Start();
    ASSERT_EQ(Register("ann", "pw-ann"), Bytes({0x91, 0}));
    server_->claim_pool()->Hold();  // a claim that never finishes until released
    // The claim of "new" waits in the queue and gets no answer within 50 ms.
    EXPECT_EQ(SendAll(Claims({"new"}), 50), std::vector<std::string>{});
    // ann's password got its verified tag when ann was claimed, so this renewal and the wrong
    // password below are settled at once, without the held pool.
    EXPECT_EQ(Register("ann", "pw-ann"), Bytes({0x91, 0}));
    EXPECT_EQ(Register("ann", "wrong"), Bytes({0x91, 2}));
    EXPECT_TRUE(voxling::ParseLookupReply(Exchange(BuildLookup("ann")))->found);
    // "new" cannot be found while its hash is pending: its registration is made only once the
    // pool's answer comes.
    EXPECT_FALSE(voxling::ParseLookupReply(Exchange(BuildLookup("new")))->found);
    server_->claim_pool()->Release();
    // Releasing the pool lets the held claim finish, and its reply 0 arrives only then.
    EXPECT_EQ(Collect(500), std::vector<std::string>{Bytes({0x91, 0})});
    EXPECT_TRUE(voxling::ParseLookupReply(Exchange(BuildLookup("new")))->found);
}

TEST_F(ClaimPoolTest, FullQueueAnswersThreeAtOnce) {
    Start();
    server_->claim_pool()->Hold();
    // Two fit in the queue; the third is refused at once and logged.
    EXPECT_EQ(SendAll(Claims({"n1", "n2", "n3"}), 100),
              std::vector<std::string>{Bytes({0x91, 3})});
    EXPECT_EQ(LogLines("refused (claims queue full) \"n3\"" + From()), 1u);
    server_->claim_pool()->Release();
    // Both queued claims answer 0 after the release; n3 was never queued, so it stays unknown.
    EXPECT_EQ(Collect(500), std::vector<std::string>(2, Bytes({0x91, 0})));
    EXPECT_TRUE(voxling::ParseLookupReply(Exchange(BuildLookup("n2")))->found);
    EXPECT_FALSE(voxling::ParseLookupReply(Exchange(BuildLookup("n3")))->found);
    // With the queue empty again, n3 claims as normal.
    EXPECT_EQ(Register("n3", "pw-n3"), Bytes({0x91, 0}));  // room again
}

TEST_F(ClaimPoolTest, NewNamesPerSecondAreLimitedOverAllSources) {
    config_.claims_per_second = 2;
    // Two new names a second and room in the queue: the third claim in the same instant is refused
    // by the rate, not by the queue.
    config_.claim_queue = 10;
    Start();
    std::vector<std::string> replies = SendAll(Claims({"n1", "n2", "n3"}), 300);
    std::sort(replies.begin(), replies.end());  // the pool's answers may come first
    EXPECT_EQ(replies,
              (std::vector<std::string>{Bytes({0x91, 0}), Bytes({0x91, 0}), Bytes({0x91, 3})}));
    EXPECT_EQ(LogLines("refused (too many new names) \"n3\"" + From()), 1u);
    EXPECT_EQ(Register("n1", "pw-n1"), Bytes({0x91, 0}));  // renewals are not new names
    clock_.Advance(500);  // half a second: room for one more
    EXPECT_EQ(Register("n3", "pw-n3"), Bytes({0x91, 0}));
    // n3 took the one new name the half second allowed, so n4 is refused.
    EXPECT_EQ(Register("n4", "pw-n4"), Bytes({0x91, 3}));
}

// After a restart, the first renewal of a name needs Argon2id: that goes to the pool too.
TEST_F(ClaimPoolTest, FirstCheckAfterARestartIsLeftToThePool) {
    Start();
    ASSERT_EQ(Register("ann", "pw-ann"), Bytes({0x91, 0}));
    // The restart loads ann from the file with no tag, so ann's next Register needs an Argon2id
    // check.
    Start();
    server_->claim_pool()->Hold();
    // With the pool held, even this renewal of a claimed name has no answer yet.
    EXPECT_EQ(SendAll({BuildRegister("ann", "pw-ann", kLanIp, 1)}, 50), std::vector<std::string>{});
    server_->claim_pool()->Release();
    EXPECT_EQ(Collect(300), std::vector<std::string>{Bytes({0x91, 0})});
    const uint64_t runs = hasher_.slow_runs();
    EXPECT_EQ(Register("ann", "pw-ann"), Bytes({0x91, 0}));  // settled by its tag now
    // No new Argon2id run: the check the pool ran gave ann its verified tag.
    EXPECT_EQ(hasher_.slow_runs(), runs);
}

TEST_F(DirectoryServerTest, ReaderThreadsShareOnePort) {
    // Two reader threads, each with its own socket on the one port.
    config_.threads = 2;
    Start();
    ASSERT_EQ(server_->sockets(), 2u);
    // A registration made through Answer is found by look-ups read from either socket.
    ASSERT_EQ(server_->Answer(From("127.0.0.1", 40000, BuildRegister("ann", "pw", kLanIp, 1))),
              Bytes({0x91, 0}));
    // The system spreads clients over the sockets by their addresses and ports.
    std::vector<net::UdpSocket> clients(32);
    for (net::UdpSocket& c : clients) {
        ASSERT_TRUE(c.Open() && c.Bind(0) && c.Connect("127.0.0.1", server_->port()));
        c.Send(BuildLookup("ann"));
    }
    size_t served[2] = {0, 0};
    // Serves each socket on its own so the test can count per socket; both must have taken at
    // least one look-up.
    for (int i = 0; i < 200 && served[0] + served[1] < clients.size(); ++i) {
        for (size_t s = 0; s < 2; ++s)
            served[s] += server_->ServeWaitingOn(s, 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(served[0], 0u);
    EXPECT_GT(served[1], 0u);
    // Every client must get a found reply, whichever socket read its look-up.
    for (net::UdpSocket& c : clients) {
        std::string reply;
        for (int i = 0; i < 100 && reply.empty(); ++i) {
            reply = c.Receive(2000);
            if (reply.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto parsed = voxling::ParseLookupReply(reply);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->found);
    }
}

}  // namespace
