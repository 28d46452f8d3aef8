// The upgrade download's request and reply handling as pure functions: what is sent, where the
// program starts in what came back, and whether the reply is whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kUpgradeProgramPath = "/ham/quibbly.txt";
inline constexpr std::string_view kUpgradeSignaturePath = "/ham/quibbly.sig";

// "GET " + path + " HTTP/1.0", a "Host: " line, the empty line; lines end in CR LF.
std::string HttpGetRequest(std::string_view path, std::string_view host);

// The program in a download: everything from the first "MZ" on, the whole download when "MZ"
// does not occur. The header is dropped this way whatever its length or form.
std::string_view StripToProgram(std::string_view download);

// The parts of an HTTP/1.x reply the upgrade check looks at.
struct HttpReply {
    int status = 0;
    std::optional<uint64_t> content_length;  // set when the header gives one
    std::string_view body;                   // everything after the empty line ending the header
};

// The status of an "HTTP/1.x nnn [text]" status line (without its CR LF): "HTTP/1.0 200 OK" ->
// 200; nothing for any other form of line.
std::optional<int> HttpStatusOf(std::string_view line);

// The reply in `download`, or nothing when it does not start with an "HTTP/1.x nnn" status line
// or its header never ends (CR LF CR LF), or it gives a Content-Length that is not a number or
// two that differ.
std::optional<HttpReply> ParseHttpReply(std::string_view download);

enum class DownloadVerdict {
    kComplete,     // status 200, and exactly Content-Length body bytes when the header gives it
    kNoReply,      // nothing that reads as an HTTP reply (an empty download included)
    kBadStatus,    // a status other than 200
    kWrongLength,  // more or fewer body bytes than the Content-Length
};

// Whether a download is a whole, successful reply.
DownloadVerdict CheckDownload(std::string_view download);
