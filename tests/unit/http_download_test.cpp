// The upgrade download's request, header stripping at the first "MZ" and the completeness rule.
#include "common/http_download.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// The request is HTTP/1.0 with the Host header as its only header; the blank line that ends it
// must be there, or the request is incomplete.
TEST(HttpDownloadTest, RequestNamesPathAndHost) {
    EXPECT_EQ(HttpGetRequest("/ham/quibbly.txt", "upgrade.example"),
              "GET /ham/quibbly.txt HTTP/1.0\r\n"  // request line
              "Host: upgrade.example\r\n"          // the server's host name
              "\r\n");                             // end of the header
}

// StripToProgram drops every byte before the first "MZ" anywhere in the download, header included,
// and returns the download unchanged when there is none. Bytes that are not HTTP are never
// inspected, so a header containing "MZ" leaves part of that header in the file.
TEST(HttpDownloadTest, StripsEverythingBeforeTheFirstMz) {
    // The s suffix on some downloads keeps their embedded NUL bytes; a plain literal would end at
    // the first \0. In "a lone M before the MZ", the M at 0 and the M at 3 are not followed by Z,
    // so the result starts at index 4.
    struct Case {
        const char* name;
        std::string download;
        std::string program;
    } cases[] = {
        {"header then program", "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nMZ\x90\0\x03\0"s,
         "MZ\x90\0\x03\0"s},
        {"no MZ anywhere: kept whole", "HTTP/1.0 404 Not Found\r\n\r\nnope",
         "HTTP/1.0 404 Not Found\r\n\r\nnope"},
        {"empty download", "", ""},
        {"MZ in the header: the file starts there",
         "HTTP/1.0 200 OK\r\nServer: MZhttpd\r\n\r\nMZ\x90", "MZhttpd\r\n\r\nMZ\x90"},
        {"MZ only in the body, after other body bytes", "HTTP/1.0 200 OK\r\n\r\nxxMZyy", "MZyy"},
        {"a lone M before the MZ", "M\r\nMMZ", "MZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripToProgram(c.download), c.program);
    }
}

// Header names match in any case, and blanks around the length are trimmed. The body is every byte
// after the blank line, including its own trailing CR LF, which counts toward the 4.
TEST(HttpDownloadTest, ParsesStatusLengthAndBody) {
    const std::string download =
        "HTTP/1.1 200 OK\r\n"
        "Server: test\r\n"
        "content-length:  4 \r\n"  // any case, blanks around the value
        "\r\n"
        "MZ\r\n";
    const std::optional<HttpReply> reply = ParseHttpReply(download);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->content_length, std::optional<uint64_t>(4));
    EXPECT_EQ(reply->body, "MZ\r\n");
}

// CheckDownload gives kNoReply when the reply cannot be parsed. That covers an empty download, a
// header with no end, text that is not HTTP, a status that is not three digits, and a length that
// is not a number, overflows 64 bits or conflicts with another length. A parsed reply that is not
// 200 gives kBadStatus, even a redirect. A 200 body whose size differs from the announced length,
// shorter or longer, gives kWrongLength. With no length header, any body counts as complete.
TEST(HttpDownloadTest, CompleteOnlyWithStatus200AndTheAnnouncedLength) {
    struct Case {
        const char* name;
        std::string download;
        DownloadVerdict verdict;
    } cases[] = {
        {"200 with the announced length", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nMZx",
         DownloadVerdict::kComplete},
        {"200 without a length: whatever arrived", "HTTP/1.0 200 OK\r\n\r\nMZxyz",
         DownloadVerdict::kComplete},
        {"status line without a reason", "HTTP/1.0 200\r\n\r\nMZ", DownloadVerdict::kComplete},
        {"length given twice, equal",
         "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nMZ",
         DownloadVerdict::kComplete},
        {"empty download", "", DownloadVerdict::kNoReply},
        {"header never ends", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n",
         DownloadVerdict::kNoReply},
        {"not HTTP", "MZ\x90\0\x03\0\r\n\r\n"s, DownloadVerdict::kNoReply},
        {"status not three digits", "HTTP/1.0 20 OK\r\n\r\nMZ", DownloadVerdict::kNoReply},
        {"length not a number", "HTTP/1.0 200 OK\r\nContent-Length: 3x\r\n\r\nMZx",
         DownloadVerdict::kNoReply},
        {"length too big for 64 bits",
         "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nMZx",
         DownloadVerdict::kNoReply},
        {"two different lengths",
         "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nMZx",
         DownloadVerdict::kNoReply},
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 2\r\n\r\nMZ",
         DownloadVerdict::kBadStatus},
        {"redirect", "HTTP/1.1 302 Found\r\n\r\n", DownloadVerdict::kBadStatus},
        {"truncated", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nMZx",
         DownloadVerdict::kWrongLength},
        {"header only, length announced", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n",
         DownloadVerdict::kWrongLength},
        {"more than announced", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nMZx",
         DownloadVerdict::kWrongLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckDownload(c.download), c.verdict);
    }
}

}  // namespace
