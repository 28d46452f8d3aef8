// `HttpGet` and the server-list and public-address fetches against a loopback HTTP server.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/net.h"
#include "fakes/fake_http_server.h"
#include "voxling/web_fetch.h"

namespace {

using namespace voxling;

// Builds a loopback URL for the fake server's bound port.
std::string At(const FakeHttpServer& server, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server.port()) + path;
}

TEST(VoxlingWebFetchTest, RequestNamesPathHostAndAgent) {
    FakeHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nx"}, 0});
    ASSERT_TRUE(HttpGet(At(server, "/voxling/voxservers.txt"), kServerListBufferBytes));
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request line carries only the path, the Host header drops the port, and a blank line
    // ends the request.
    EXPECT_EQ(requests[0],
              "GET /voxling/voxservers.txt HTTP/1.0\r\n"  // the path alone
              "Host: 127.0.0.1\r\n"                       // the host without its port
              "User-Agent: Voxling 1.64\r\n"
              "\r\n");
}

// If the header ends within the first part, only the body is returned, including later parts. If
// it does not, the first part's raw text comes back. A 30-byte buffer keeps 29 body characters. A
// 404, words that are not a status line, fewer than four bytes or no reply at all each give no
// result, while a reply with no header at all comes back as text.
TEST(VoxlingWebFetchTest, RepliesToBodies) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        size_t buffer_size;
        std::optional<std::string> body;
    } cases[] = {
        {"header and body at once",
         {"HTTP/1.0 200 OK\r\nServer: t\r\n\r\n198.18.0.7"},
         100,
         "198.18.0.7"},
        {"body in later parts", {"HTTP/1.1 200 OK\r\n\r\nab", "cd", "ef"}, 100, "abcdef"},
        {"body cut to the buffer less one",
         {"HTTP/1.0 200 OK\r\n\r\n", "0123456789", "abcdefghij", "KLMNOPQRSTUVWXYZ"},
         30,
         "0123456789abcdefghijKLMNOPQRS"},
        {"header not ended in the first part: the raw text",
         {"HTTP/1.0 200 OK\r\nServer: t", "\r\n\r\nbody"},
         100,
         "HTTP/1.0 200 OK\r\nServer: t"},
        {"no header at all", {"1.2.3.4"}, 100, "1.2.3.4"},
        {"status 404", {"HTTP/1.0 404 Not Found\r\n\r\nnope"}, 100, std::nullopt},
        {"status 404, header not ended", {"HTTP/1.0 404 Not Found\r\n", "\r\n"}, 100, std::nullopt},
        {"words that are no status line", {"no such page", "\r\n\r\n"}, 100, std::nullopt},
        {"fewer than four bytes", {"HTT"}, 100, std::nullopt},
        {"nothing at all", {}, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case, so each reply starts from a new connection.
        FakeHttpServer server({c.chunks, 100});
        EXPECT_EQ(HttpGet(At(server, "/"), c.buffer_size), c.body);
    }
}

TEST(VoxlingWebFetchTest, AddressForms) {
    FakeHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nok"}, 0});
    const std::string port = std::to_string(server.port());
    // A listener is bound to a free port, and the port is noted before the listener is closed. A
    // request to that port should find nothing listening.
    net::TcpListener closed;
    ASSERT_TRUE(closed.Listen(0, 1, true));
    const std::string closed_port = std::to_string(closed.BoundPort());
    closed.Close();
    struct Case {
        const char* name;
        std::string url;
        bool fetched;
        std::string request_line;  // of the last request the server saw
    } cases[] = {
        {"without scheme or path", "127.0.0.1:" + port, true, "GET / HTTP/1.0"},
        {"upper-case scheme", "HTTP://127.0.0.1:" + port + "/a/b?c", true, "GET /a/b?c HTTP/1.0"},
        {"https is not spoken", "https://127.0.0.1:" + port + "/", false, ""},
        {"port out of range", "http://127.0.0.1:99999/", false, ""},
        {"nothing listening", "http://127.0.0.1:" + closed_port + "/", false, ""},
        {"no host", "http:///x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are counted first, so each case can check that a successful fetch added exactly
        // one request and that a refused URL sent none.
        const size_t before = server.requests().size();
        EXPECT_EQ(HttpGet(c.url, 100).has_value(), c.fetched);
        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), before + (c.fetched ? 1 : 0));
        if (c.fetched) {
            EXPECT_EQ(requests.back().substr(0, requests.back().find('\r')), c.request_line);
        }
    }
}

// Lines end at LF. Only a CR directly before the LF is dropped; other control bytes, including
// 0x7f, become spaces. Empty lines are kept, and trailing text without an LF is left out.
TEST(VoxlingWebFetchTest, ServerListEntries) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> entries;
    } cases[] = {
        {"last line without a break is left out",
         "a.example\r\nb.example:5000\nc.example",
         {"a.example", "b.example:5000"}},
        {"empty lines are entries", "x\r\n\r\n", {"x", ""}},
        {"only the CR right before the LF goes, other controls are spaces",
         "a\r\r\nb\rc\td\x01\x7f\n", {"a ", "b c d  "}},
        {"empty body", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerListEntries(c.body), c.entries);
    }
}

TEST(VoxlingWebFetchTest, ServerListAndPublicAddress) {
    // "rest" has no line break, so it is not in the list.
    FakeHttpServer list({{"HTTP/1.0 200 OK\r\n\r\n", "127.0.0.1\r\n127.0.0.2:5000\r\nrest"}, 50});
    EXPECT_EQ(FetchServerList(At(list, "/voxling/voxservers.txt")),
              (std::vector<std::string>{"127.0.0.1", "127.0.0.2:5000"}));
    FakeHttpServer address({{"HTTP/1.0 200 OK\r\n\r\n198.18.0.9"}, 0});
    EXPECT_EQ(FetchPublicAddress(At(address, "/voxling/getip.asp")), "198.18.0.9");
    FakeHttpServer missing({{"HTTP/1.0 404 Not Found\r\n\r\n"}, 0});
    // A 404 gives no result for either fetch, not an empty list or an empty address.
    EXPECT_EQ(FetchServerList(At(missing, "/")), std::nullopt);
    EXPECT_EQ(FetchPublicAddress(At(missing, "/")), std::nullopt);
}

TEST(VoxlingWebFetchTest, AddressesOnTheVoiceProgramsWebServer) {
    Services services;
    // Both addresses are formed by appending their fixed paths to the kVoxlingWeb base, which
    // already ends with a slash.
    services.Set(ServiceId::kVoxlingWeb, "http://127.0.0.1:8080/");
    EXPECT_EQ(BuiltInServerListUrl(services), "http://127.0.0.1:8080/voxling/voxservers.txt");
    EXPECT_EQ(PublicAddressUrl(services), "http://127.0.0.1:8080/voxling/getip.asp");
}

}  // namespace
