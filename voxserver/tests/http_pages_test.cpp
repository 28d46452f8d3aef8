// The two pages over loopback HTTP, and the 404 for everything else.
#include "voxserver/http_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/net.h"
#include "fake_server_log.h"
#include "fakes/fake_clock.h"
#include "fakes/temp_folder.h"
#include "test_support.h"

namespace {

using namespace voxserver;

// The list mixes an LF line end with a CRLF one, and the 200 reply below must carry it byte for
// byte, so the page is the file's text unchanged, not rebuilt line by line.
const std::string kList = "vox.example.org\n198.18.0.1:11677\r\n";

// Each test drives a real listening server by hand through ServeOne or Serve, so nothing runs in
// the background, and the fake clock moves only when a test advances it.
class HttpPagesTest : public ::testing::Test {
  protected:
    // One request over a real connection; the whole reply as the client reads it.
    std::string Fetch(HttpServer& server, const std::string& request) {
        // The request is fully sent before ServeOne runs, so one call of it, bounded by 2000 ms,
        // can accept, read and answer. The reply is then read until the server closes the
        // connection, which gives the whole reply.
        net::TcpSocket client;
        EXPECT_TRUE(client.Open());
        EXPECT_TRUE(client.Connect("127.0.0.1", server.port(), 2000));
        EXPECT_TRUE(client.SendAll(request));
        EXPECT_TRUE(server.ServeOne(2000));
        return ReceiveUntilClosed(client);
    }

    // Builds the exact bytes expected: the status line, two fixed headers, and a length counted
    // from the body. For example, "Not found\r\n" is 11 bytes, which gives "Content-Length: 11".
    static std::string Page(std::string_view status, const std::string& body) {
        return std::string(status) + "\r\nContent-Type: text/plain\r\nConnection: close\r\n" +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    TempFolder folder_;
    FakeClock clock_;
    FakeServerLog log_;
};

TEST_F(HttpPagesTest, ServesTheTwoPagesAndNothingElse) {
    const std::string list_file = folder_ / "voxservers.txt";
    ASSERT_TRUE(files::Write(list_file, kList));
    HttpServer server(list_file, log_, clock_);
    ASSERT_TRUE(server.Listen(0));
    // Every refusal gets this one page: a wrong path, method or version, or bytes that form no
    // request line.
    const std::string not_found = Page("HTTP/1.0 404 Not Found", "Not found\r\n");
    struct Case {
        const char* name;
        std::string request;
        std::string reply;
    };
    // Matching is on the method and the exact path only. The query is dropped, an HTTP/1.1 request
    // is answered in HTTP/1.0, and LF-only line ends are read. Anything before /voxling/, or a
    // missing version, gives 404.
    const Case cases[] = {
        {"server list, as the voice program asks",
         "GET /voxling/voxservers.txt HTTP/1.0\r\nHost: vox\r\nUser-Agent: Voxling 1.64\r\n\r\n",
         Page("HTTP/1.0 200 OK", kList)},
        {"public address", "GET /voxling/getip.asp HTTP/1.0\r\nHost: vox\r\n\r\n",
         Page("HTTP/1.0 200 OK", "127.0.0.1")},
        {"query ignored", "GET /voxling/getip.asp?x=1 HTTP/1.1\r\n\r\n",
         Page("HTTP/1.0 200 OK", "127.0.0.1")},
        {"LF-only request", "GET /voxling/getip.asp HTTP/1.0\n\n",
         Page("HTTP/1.0 200 OK", "127.0.0.1")},
        {"other path", "GET /voxling/index.html HTTP/1.0\r\n\r\n", not_found},
        {"path with a prefix", "GET /x/voxling/getip.asp HTTP/1.0\r\n\r\n", not_found},
        {"other method", "POST /voxling/getip.asp HTTP/1.0\r\n\r\n", not_found},
        {"no version", "GET /voxling/getip.asp\r\n\r\n", not_found},
        {"garbage", std::string("\x00\xFF\r\n\r\n", 6), not_found},
    };
    // One server answers every case in turn, with a fresh connection for each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fetch(server, c.request), c.reply);
    }
}

// HttpReply builds the reply from the request text, the client's address, the list's path and a
// log. An empty path gives 404 with nothing logged, while a named file that can't be read gives
// 404 with one log line.
TEST_F(HttpPagesTest, MissingServerListIsNotFoundAndLogged) {
    const std::string list_file = folder_ / "absent.txt";
    struct Case {
        const char* name;
        std::string servers_file;
        size_t log_lines;
    };
    const Case cases[] = {
        {"no list named", "", 0},
        {"named list missing", list_file, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServerLog log;
        EXPECT_EQ(HttpReply("GET /voxling/voxservers.txt HTTP/1.0\r\n\r\n", "198.18.0.4",
                            c.servers_file, log),
                  Page("HTTP/1.0 404 Not Found", "Not found\r\n"));
        EXPECT_EQ(log.lines().size(), c.log_lines);
    }
}

// The clock is never advanced here, so a server that waited for the rest of the head would leave
// Fetch with no reply.
TEST_F(HttpPagesTest, OverlongRequestIsAnsweredWithoutWaiting) {
    HttpServer server("", log_, clock_);
    ASSERT_TRUE(server.Listen(0));
    // Exactly the most the server reads, with no end of head in it: it must answer at once.
    std::string request = "GET /voxling/getip.asp HTTP/1.0\r\nX: ";
    // Pads with 'x' up to exactly kMaxRequest bytes, so no blank line ever arrives.
    request.resize(HttpServer::kMaxRequest, 'x');
    EXPECT_EQ(Fetch(server, request), Page("HTTP/1.0 200 OK", "127.0.0.1"));
}

// A client that connects and sends nothing (or half a request) holds up nobody; it is answered
// with what it sent when its time is up.
TEST_F(HttpPagesTest, SilentClientsDelayNobody) {
    // The three silent connections are accepted first, yet each later Fetch is answered at once.
    HttpServer server("", log_, clock_);
    ASSERT_TRUE(server.Listen(0));
    std::vector<net::TcpSocket> silent(3);
    for (net::TcpSocket& s : silent)
        ASSERT_TRUE(s.Open() && s.Connect("127.0.0.1", server.port(), 2000));
    ASSERT_TRUE(silent[2].SendAll("GET /voxling/getip.asp HTTP/1.0\r\n"));  // no end of head
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Fetch(server, "GET /voxling/getip.asp HTTP/1.0\r\n\r\n"),
                  Page("HTTP/1.0 200 OK", "127.0.0.1"));
    }
    EXPECT_EQ(server.open_connections(), 3u);
    for (const net::TcpSocket& s : silent)
        EXPECT_FALSE(s.ReadableWithin(0));
    // Advancing by exactly kRequestTimeoutMs brings them to their limit. Serve then runs in 10 ms
    // steps, at most ten times, until all are closed.
    clock_.Advance(HttpServer::kRequestTimeoutMs);
    for (int i = 0; i < 10 && server.open_connections() > 0; ++i)
        server.Serve(10);
    EXPECT_EQ(server.open_connections(), 0u);
    const std::string not_found = Page("HTTP/1.0 404 Not Found", "Not found\r\n");
    // A connection that sent nothing gets the 404. The one that sent only a request line is
    // answered from that line with a 200.
    EXPECT_EQ(ReceiveUntilClosed(silent[0]), not_found);
    EXPECT_EQ(ReceiveUntilClosed(silent[1]), not_found);
    EXPECT_EQ(ReceiveUntilClosed(silent[2]), Page("HTTP/1.0 200 OK", "127.0.0.1"));
}

}  // namespace
