// The command line: defaults, each option, and refusals with their texts.
#include "voxserver/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace voxserver;

// An empty argument list still gives Options, each field at its default.
TEST(OptionsTest, Defaults) {
    const ParsedOptions parsed = ParseOptions({});
    ASSERT_TRUE(parsed.options);
    const Options& o = *parsed.options;
    EXPECT_EQ(o.port, 11676);
    EXPECT_FALSE(o.http_port);
    EXPECT_EQ(o.servers_file, "");
    EXPECT_EQ(o.directory.accounts_path, "voxserver-accounts.txt");
    EXPECT_EQ(o.directory.limits.max_name, 99u);
    EXPECT_EQ(o.directory.limits.max_password, 99u);
    EXPECT_EQ(o.directory.limits.max_users, 100000u);
    EXPECT_EQ(o.directory.limits.max_accounts, 200000u);
    // The lifetime is held in milliseconds, so 180000 here is 180 seconds.
    EXPECT_EQ(o.directory.limits.lifetime_ms, 180000u);
    EXPECT_EQ(o.directory.rate_per_second, 20u);
    EXPECT_EQ(o.directory.burst, 40u);
    EXPECT_EQ(o.hash_cost.ops, 0u);  // libsodium's interactive limits
    EXPECT_EQ(o.hash_cost.memory, 0u);
    EXPECT_EQ(o.directory.store, "");  // in memory, with the accounts file
    // hardware_concurrency may report 0, so the default is at least one thread.
    EXPECT_EQ(o.directory.threads, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(o.directory.claims_per_second, 20u);
    EXPECT_FALSE(o.help);
}

// --help is read like any other flag and does not stop the options after it. --rate and
// --claims-per-second take 0 here, although --max-users and --threads refuse it. --store-wait is
// accepted only because --store is also given.
TEST(OptionsTest, EveryOptionIsRead) {
    const ParsedOptions parsed = ParseOptions(
        {"--port",      "5000",  "--http",         "8080", "--servers-file", "list.txt",
         "--accounts",  "a.txt", "--max-name",     "20",   "--max-password", "30",
         "--max-users", "7",     "--max-accounts", "9",    "--lifetime",     "300",
         "--rate",      "0",     "--burst",        "3",    "--argon-ops",    "2",
         "--argon-mem", "65536", "--store",        "redis://10.1.2.3:6380/2",
         "--threads",   "3",     "--claims-per-second", "0", "--store-wait", "1", "--help"});
    // On failure, the parser's own error text is printed with the assertion.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_EQ(o.port, 5000);
    EXPECT_EQ(o.http_port, 8080);
    EXPECT_EQ(o.servers_file, "list.txt");
    EXPECT_EQ(o.directory.accounts_path, "a.txt");
    EXPECT_EQ(o.directory.limits.max_name, 20u);
    EXPECT_EQ(o.directory.limits.max_password, 30u);
    EXPECT_EQ(o.directory.limits.max_users, 7u);
    EXPECT_EQ(o.directory.limits.max_accounts, 9u);
    // --lifetime is given in seconds: 300 becomes 300000 ms.
    EXPECT_EQ(o.directory.limits.lifetime_ms, 300000u);
    EXPECT_EQ(o.directory.rate_per_second, 0u);
    EXPECT_EQ(o.directory.burst, 3u);
    EXPECT_EQ(o.hash_cost.ops, 2u);
    EXPECT_EQ(o.hash_cost.memory, 65536u);
    // The store address is kept as written. It is parsed but not replaced by its parts.
    EXPECT_EQ(o.directory.store, "redis://10.1.2.3:6380/2");
    EXPECT_EQ(o.directory.threads, 3u);
    EXPECT_EQ(o.directory.claims_per_second, 0u);
    EXPECT_EQ(o.directory.store_wait, 1u);
    EXPECT_TRUE(o.help);
}

// Both forms of the store's address, and what each gives the front end.
TEST(OptionsTest, StoreAddresses) {
    struct Case {
        const char* url;
        bool valid;
        std::vector<std::string> sentinels;  // HOST:PORT; empty: a direct address
        const char* master;
        uint32_t db;
    } cases[] = {
        {"redis://db.example.org:6380/2", true, {}, "", 2},
        {"redis-sentinel://s1.example.org:26379,10.0.0.2:26380/qbstore", true,
         {"s1.example.org:26379", "10.0.0.2:26380"}, "qbstore", 0},
        {"redis-sentinel://s1:26379/my_master-1/7", true, {"s1:26379"}, "my_master-1", 7},
        {"redis-sentinel://s1:26379", false, {}, "", 0},                  // no primary's name
        {"redis-sentinel://s1:26379/", false, {}, "", 0},
        {"redis-sentinel://s1:26379,/qbstore", false, {}, "", 0},        // an empty Sentinel
        {"redis-sentinel://s1/qbstore", false, {}, "", 0},               // no port
        {"redis-sentinel://s1:26379/qb store", false, {}, "", 0},        // a space in the name
        {"redis-sentinel://s1:26379/qbstore/x", false, {}, "", 0},
        {"redis-sentinel://s1:26379/qbstore/1001", false, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<StoreTarget> target = ParseStoreUrl(c.url);
        ASSERT_EQ(target.has_value(), c.valid);
        // An invalid --store must also make the whole command line fail, so both parsers are
        // checked for every URL.
        EXPECT_EQ(ParseOptions({"--store", c.url}).options.has_value(), c.valid);
        if (!target)
            continue;
        std::vector<std::string> sentinels;
        // The parsed Sentinels are turned back into HOST:PORT text so they can be compared with
        // the table's strings.
        for (const RedisAddress& sentinel : target->sentinels)
            sentinels.push_back(sentinel.host + ":" + std::to_string(sentinel.port));
        EXPECT_EQ(sentinels, c.sentinels);
        EXPECT_EQ(target->master, c.master);
        EXPECT_EQ(target->db, c.db);
    }
}

// Each refusal leaves options empty. Its text has the form "voxserver: <reason> (see voxserver
// --help)", and the reason is one of three: an unknown option, a missing value, or a value that
// isn't valid.
TEST(OptionsTest, BadCommandLinesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* error;
    };
    // The name of an unknown option is reported even when it comes last and has no value. Port
    // 65536 is one past the largest 16-bit port. A negative number or trailing text such as "60s"
    // is refused, not cut down. --store-wait without --store is judged against the other options,
    // not on its own.
    const Case cases[] = {
        {"unknown",
         {"--colour", "red"},
         "voxserver: unknown option --colour (see voxserver --help)"},
        {"unknown last",
         {"--verbose"},
         "voxserver: unknown option --verbose (see voxserver --help)"},
        {"value missing",
         {"--port"},
         "voxserver: a value is missing after --port (see voxserver --help)"},
        {"port too big",
         {"--port", "65536"},
         "voxserver: not a valid value for --port (see voxserver --help)"},
        {"negative",
         {"--rate", "-1"},
         "voxserver: not a valid value for --rate (see voxserver --help)"},
        {"trailing text",
         {"--lifetime", "60s"},
         "voxserver: not a valid value for --lifetime (see voxserver --help)"},
        {"zero users",
         {"--max-users", "0"},
         "voxserver: not a valid value for --max-users (see voxserver --help)"},
        {"Argon2 below libsodium's minimum",
         {"--argon-mem", "1024"},
         "voxserver: not a valid value for --argon-mem (see voxserver --help)"},
        {"store without a port",
         {"--store", "redis://db.example.org"},
         "voxserver: not a valid value for --store (see voxserver --help)"},
        {"store of another kind",
         {"--store", "http://db.example.org:6379"},
         "voxserver: not a valid value for --store (see voxserver --help)"},
        {"store database not a number",
         {"--store", "redis://db:6379/x"},
         "voxserver: not a valid value for --store (see voxserver --help)"},
        {"waiting for replicas without a store",
         {"--store-wait", "1"},
         "voxserver: not a valid value for --store-wait (see voxserver --help)"},
        {"zero threads",
         {"--threads", "0"},
         "voxserver: not a valid value for --threads (see voxserver --help)"},
        {"empty accounts path",
         {"--accounts", ""},
         "voxserver: not a valid value for --accounts (see voxserver --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedOptions parsed = ParseOptions(c.arguments);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
