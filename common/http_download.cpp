// Request text, header stripping and the completeness rule of the upgrade download.
#include "common/http_download.h"

#include <charconv>
#include <cstddef>

#include "common/line_split.h"
#include "common/text.h"

namespace {

constexpr int kStatusOk = 200;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kContentLength = "Content-Length:";

// True only for a non-empty run of ASCII digits, so a sign, a blank or an empty value is refused.
bool IsDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

std::optional<int> HttpStatusOf(std::string_view line) {
    constexpr std::string_view kVersion = "HTTP/1.";
    // "HTTP/1." is 7 characters, so a status line needs at least 12: the minor version at 7, a
    // space at 8, the code at 9 to 11, and anything longer a space at 12. "HTTP/1.1 404 Not Found"
    // gives 404; "HTTP/1.0 2000" fails at 12.
    if (line.size() < kVersion.size() + 5 || line.substr(0, kVersion.size()) != kVersion)
        return std::nullopt;
    const std::string_view code = line.substr(kVersion.size() + 2, 3);
    if (line[kVersion.size() + 1] != ' ' || !IsDigits(code) ||
        (line.size() > kVersion.size() + 5 && line[kVersion.size() + 5] != ' '))
        return std::nullopt;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

std::string HttpGetRequest(std::string_view path, std::string_view host) {
    std::string request = "GET ";
    request += path;
    request += " HTTP/1.0";
    request += kCrLf;
    request += "Host: ";
    request += host;
    request += kCrLf;
    request += kCrLf;
    return request;
}

std::string_view StripToProgram(std::string_view download) {
    // The search covers the whole download, header included, and takes the first "MZ" it meets.
    const size_t mz = download.find("MZ");
    return mz == std::string_view::npos ? download : download.substr(mz);
}

std::optional<HttpReply> ParseHttpReply(std::string_view download) {
    const size_t end = download.find(kHeaderEnd);
    if (end == std::string_view::npos)
        return std::nullopt;
    // The lines of the header, each without its CR LF; the status line first.
    const std::vector<std::string> lines = SplitCrLfLines(download.substr(0, end + kCrLf.size()));
    const std::optional<int> status = HttpStatusOf(lines.front());
    if (!status)
        return std::nullopt;
    HttpReply reply;
    reply.status = *status;
    reply.body = download.substr(end + kHeaderEnd.size());
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // The name is matched without regard to case, colon included.
        if (line.size() < kContentLength.size() ||
            !EqualsIgnoringCase(line.substr(0, kContentLength.size()), kContentLength))
            continue;
        const std::string value = TrimBlanks(line.substr(kContentLength.size()));
        uint64_t length = 0;
        const auto [rest, error] =
            std::from_chars(value.data(), value.data() + value.size(), length);
        // The trimmed value must be all digits, parsed to its end; from_chars reports an error for
        // values above the uint64_t range.
        if (!IsDigits(value) || error != std::errc() || rest != value.data() + value.size())
            return std::nullopt;
        // Two different lengths leave no way to tell which part of the body is the file.
        if (reply.content_length && *reply.content_length != length)
            return std::nullopt;
        reply.content_length = length;
    }
    return reply;
}

DownloadVerdict CheckDownload(std::string_view download) {
    const std::optional<HttpReply> reply = ParseHttpReply(download);
    if (!reply)
        return DownloadVerdict::kNoReply;
    if (reply->status != kStatusOk)
        return DownloadVerdict::kBadStatus;
    // Without a Content-Length any body length passes.
    if (reply->content_length && *reply->content_length != reply->body.size())
        return DownloadVerdict::kWrongLength;
    return DownloadVerdict::kComplete;
}
