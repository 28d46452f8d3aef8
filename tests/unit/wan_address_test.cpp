// The WAN address query against a loopback HTTP server, and the parse of its chunks.
#include "common/wan_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_wan_client.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for FetchWanAddress. Each test points a query at a loopback fake HTTP server. Afterwards
// it reads what the fake client and the fake clock recorded: the lines, statuses, busy changes and
// sleeps.
class WanAddressTest : public ::testing::Test {
protected:
    // Networking start-up must succeed before any server or fetch is made. A failure aborts the
    // test here instead of surfacing later as a socket error.
    void SetUp() override { ASSERT_TRUE(net::NetStartup()); }

    // Overwrites any service already in the query with the server's loopback port. Callers can
    // pass a default query or UpdaterWanQuery, and only that query's other fields matter.
    WanFetchResult Fetch(const FakeHttpServer& server, WanQuery query = {}) {
        query.service = HostPort{"127.0.0.1", server.port()};
        return FetchWanAddress(query, client, clock);
    }

    FakeClock clock;
    FakeWanClient client;
};

TEST_F(WanAddressTest, ParseWanChunk) {
    struct Case {
        const char* name;
        const char* chunk;
        const char* address;
    } cases[] = {
        {"page", "<html><body>Current IP Address: 203.0.113.5</body></html>", "203.0.113.5"},
        {"text after the last space", "IP Address: is 203.0.113.5</body>", "203.0.113.5"},
        {"no marker", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n", ""},
        {"marker without space", "IP Address:203.0.113.5</body>", ""},
        {"marker without closing tag", "IP Address: 203.0.113.5", ""},
        {"closing tag only before the marker", "</body>IP Address: 203.0.113.5", ""},
        {"first marker counts", "IP Address: 1.1.1.1</body>IP Address: 2.2.2.2</body>", "1.1.1.1"},
        {"space then tag", "IP Address: </body>", ""},
        {"marker case matters", "ip address: 203.0.113.5</body>", ""},
        {"empty", "", ""},
        // What follows is written into the datagram header and the updater's files as it is.
        {"line end before the tag", "IP Address: 203.0.113.5\r\n</body>", ""},
        {"more than an address", "IP Address: 1.2.3.4&myip=5.6.7.8</body>", ""},
        {"a number out of range", "IP Address: 203.0.113.256</body>", ""},
    };
    // One test body runs every row, so SCOPED_TRACE labels each failure with its case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseWanChunk(c.chunk), c.address);
    }
}

TEST_F(WanAddressTest, RepliesParsedChunkByChunk) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        Lines lines;
        const char* address;
    } cases[] = {
        {"one chunk",
         {"HTTP/1.0 200 OK\r\n\r\n<html><body>Current IP Address: 203.0.113.5</body></html>"},
         {"Your WAN IP is: 203.0.113.5"},
         "203.0.113.5"},
        {"headers and body apart",
         {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n",
          "<html><body>Current IP Address: 203.0.113.5</body></html>"},
         {"Your WAN IP is: ", "Your WAN IP is: 203.0.113.5"},
         "203.0.113.5"},
        {"address then trailer: the last chunk stands",
         {"<body>IP Address: 203.0.113.5</body>", "<!-- served by a cache -->"},
         {"Your WAN IP is: 203.0.113.5", "Your WAN IP is: "},
         ""},
        {"no marker",
         {"HTTP/1.0 200 OK\r\n\r\n<html><body>Hello</body></html>"},
         {"Your WAN IP is: "},
         ""},
        {"marker without a space",
         {"<html><body>IP Address:203.0.113.5</body></html>"},
         {"Your WAN IP is: "},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's client and clock persist across iterations, so both are reset for each
        // case. The server is built fresh per case.
        client = FakeWanClient();
        clock.sleeps.clear();
        FakeHttpServer server({c.chunks, 150});
        const WanFetchResult result = Fetch(server);
        EXPECT_EQ(result.outcome, WanFetchOutcome::kReceived);
        EXPECT_EQ(result.address, c.address);
        EXPECT_EQ(client.lines, c.lines);
        // One address is recorded per line, and the last recorded address equals the fetch's
        // result, even when that result is the empty string.
        EXPECT_EQ(client.addresses.size(), c.lines.size());
        EXPECT_EQ(client.addresses.back(), c.address);
        EXPECT_EQ(client.statuses, Lines{});
        // The client is marked busy for the whole fetch and released at its end. NothingListening
        // shows the same pair on failure.
        EXPECT_EQ(client.busy_changes, (std::vector<bool>{true, false}));
        // The default query records a 3000 sleep, then a 500 sleep, on the fake clock.
        // UpdaterSendsAtOnce shows the updater's query keeps only the 500.
        EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{3000, 500}));
    }
}

// The request is HTTP/1.0 with a Host header carrying only the host, without the port. This holds
// for the loopback fetch and for a name passed straight to WanRequest.
TEST_F(WanAddressTest, RequestNamesTheHostInItsOwnHeader) {
    FakeHttpServer server({{"<body>IP Address: 203.0.113.5</body>"}, 0});
    Fetch(server);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(WanRequest("checkip.quibbly.net"),
              "GET / HTTP/1.0\r\nHost: checkip.quibbly.net\r\n\r\n");
}

// UpdaterWanQuery's query records only the 500 sleep, not the 3000 one the default query adds.
TEST_F(WanAddressTest, UpdaterSendsAtOnce) {
    FakeHttpServer server({{"<body>IP Address: 203.0.113.5</body>"}, 0});
    const WanFetchResult result = Fetch(server, UpdaterWanQuery({}));
    EXPECT_EQ(result.address, "203.0.113.5");
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500}));
}

// A port whose server has already been destroyed, and an empty host, both end as kConnectFailed.
// They give a status, no line and no sleeps.
TEST_F(WanAddressTest, NothingListening) {
    uint16_t port = 0;
    {
        // The inner scope destroys the server, so nothing listens on the port by the time the
        // cases run.
        FakeHttpServer gone({});
        port = gone.port();
    }
    struct Case {
        const char* name;
        HostPort service;
    } cases[] = {
        {"closed port", {"127.0.0.1", port}},
        {"no host configured", {"", 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client = FakeWanClient();
        clock.sleeps.clear();
        WanQuery query;
        query.service = c.service;
        const WanFetchResult result = FetchWanAddress(query, client, clock);
        EXPECT_EQ(result.outcome, WanFetchOutcome::kConnectFailed);
        EXPECT_FALSE(result.address);
        EXPECT_EQ(client.statuses, Lines{"Could not establish connection to CheckIP"});
        EXPECT_EQ(client.lines, Lines{});
        EXPECT_EQ(client.busy_changes, (std::vector<bool>{true, false}));
        // Neither failure reaches the pauses.
        EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{});
    }
}

// A connection that closes before sending any data is kClosedEmpty, which is told apart from
// kNoData. It produces neither a line nor a status.
TEST_F(WanAddressTest, ServerThatClosesAtOnceGivesNoLine) {
    FakeHttpReply reply;
    reply.close_at_once = true;
    FakeHttpServer server(reply);
    const WanFetchResult result = Fetch(server);
    EXPECT_EQ(result.outcome, WanFetchOutcome::kClosedEmpty);
    EXPECT_FALSE(result.address);
    EXPECT_EQ(client.lines, Lines{});
    EXPECT_EQ(client.statuses, Lines{});
    EXPECT_EQ(client.busy_changes, (std::vector<bool>{true, false}));
}

// The query's own look-up names the service's address, and a reply that takes its time is
// waited for in slices with the query's breath between them, so that a window thread making the
// query goes on handling its messages.
TEST_F(WanAddressTest, TheQuerysLookUpAndBreathAreUsed) {
    FakeHttpReply reply;
    reply.chunks = {"HTTP/1.0 200 OK\r\n\r\n<body>IP Address: 203.0.113.5</body>"};
    // The server's 400 ms pause is real time, while the fake clock's sleeps cost nothing. The
    // fetch therefore waits on the socket in slices and calls breathe between them.
    reply.pause_ms = 400;
    FakeHttpServer server(reply);
    WanQuery query;
    query.service = HostPort{"address-service.example", server.port()};
    std::vector<std::string> looked_up;
    // The resolver is called once, with the configured name. The connection reaches the loopback
    // server only through its answer.
    query.resolve = [&](const std::string& host) {
        looked_up.push_back(host);
        return std::string("127.0.0.1");
    };
    int breaths = 0;
    query.breathe = [&] { ++breaths; };
    const WanFetchResult result = FetchWanAddress(query, client, clock);
    EXPECT_EQ(result.outcome, WanFetchOutcome::kReceived);
    EXPECT_EQ(result.address, "203.0.113.5");
    EXPECT_EQ(looked_up, Lines{"address-service.example"});
    // The fake clock's pause of 500 ms takes no time: the 400 ms go by in slices of 50 ms.
    EXPECT_GE(breaths, 3);
    EXPECT_EQ(server.requests().size(), 1u);
}

// These two wait out the real 6-second limit once each.
TEST_F(WanAddressTest, ServerThatNeverAnswers) {
    FakeHttpReply reply;
    reply.hold_open = true;
    FakeHttpServer server(reply);
    // hold_open with no chunks keeps the connection silent. The fetch ends only at its time limit,
    // as kNoData with a status line.
    const WanFetchResult result = Fetch(server);
    EXPECT_EQ(result.outcome, WanFetchOutcome::kNoData);
    EXPECT_FALSE(result.address);
    EXPECT_EQ(client.statuses, Lines{"No Data Received from Server"});
    EXPECT_EQ(client.lines, Lines{});
    EXPECT_EQ(client.busy_changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(server.requests().size(), 1u);
}

// The server stays open after one full chunk. The fetch still ends as kReceived with the address,
// so data already read is kept when the server goes quiet.
TEST_F(WanAddressTest, ServerThatStallsMidReplyIsLeft) {
    FakeHttpReply reply;
    reply.chunks = {"HTTP/1.0 200 OK\r\n\r\n<body>IP Address: 203.0.113.5</body>"};
    reply.pause_ms = 0;
    reply.hold_open = true;
    FakeHttpServer server(reply);
    const WanFetchResult result = Fetch(server);
    EXPECT_EQ(result.outcome, WanFetchOutcome::kReceived);
    EXPECT_EQ(result.address, "203.0.113.5");
    EXPECT_EQ(client.lines, Lines{"Your WAN IP is: 203.0.113.5"});
    EXPECT_EQ(client.statuses, Lines{});
    EXPECT_EQ(client.busy_changes, (std::vector<bool>{true, false}));
}

}  // namespace
