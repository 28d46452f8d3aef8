// `HttpGet` over a blocking TCP socket, and the server-list and public-address fetches on it.
#include "voxling/web_fetch.h"

#include "common/http_download.h"
#include "common/net.h"
#include "common/text.h"
#include "voxling/texts.h"

namespace voxling {
namespace {

constexpr int kStatusOk = 200;
constexpr size_t kShortestReply = 4;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kScheme = "http://";

struct Target {
    HostPort server;
    std::string path;
};

std::optional<Target> TargetOf(std::string_view url) {
    std::string_view rest = url;
    if (EqualsIgnoringCase(rest.substr(0, kScheme.size()), kScheme))
        rest.remove_prefix(kScheme.size());
    if (rest.find("://") != std::string_view::npos)
        return std::nullopt;  // another scheme (https) this client cannot speak
    Target target;
    target.server = SplitHostPort(rest);
    if (target.server.host.empty())
        return std::nullopt;  // no host, or a port that is no port
    const size_t slash = rest.find('/');
    target.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    return target;
}

// One receive of at most `max_bytes`, waiting for it at most `wait_ms`; empty when nothing came,
// the server closed, or the wait ran out.
std::string ReceiveWithin(net::TcpSocket& socket, size_t max_bytes, uint32_t wait_ms) {
    if (max_bytes == 0 || !socket.ReadableWithin(wait_ms))
        return {};
    return socket.Receive(max_bytes);
}

}  // namespace

std::optional<std::string> HttpGet(std::string_view url, size_t buffer_size,
                                   uint32_t reply_wait_ms) {
    const std::optional<Target> target = TargetOf(url);
    if (!target || buffer_size <= kShortestReply)
        return std::nullopt;
    std::string request = HttpGetRequest(target->path, target->server.host);
    request.insert(request.size() - 2, kHttpUserAgentLine);  // before the empty line

    net::TcpSocket socket;
    const std::string address = net::ResolveIPv4(target->server.host);
    if (address.empty() || !socket.Open() ||
        !socket.Connect(address, target->server.port, kHttpConnectTimeoutMs) ||
        !socket.SendAll(request))
        return std::nullopt;

    const size_t limit = buffer_size - 1;  // the original kept the last byte for its NUL
    const std::string first = ReceiveWithin(socket, limit, reply_wait_ms);
    if (first.size() < kShortestReply)
        return std::nullopt;
    const std::optional<HttpReply> reply = ParseHttpReply(first);
    if (!reply) {
        // The header goes on beyond this first part: what came is the body as it stands, unless
        // it opens with a status other than 200.
        const std::optional<int> status =
            HttpStatusOf(first.substr(0, first.find_first_of("\r\n")));
        if ((status && *status != kStatusOk) || (!status && first.find(' ') != std::string::npos))
            return std::nullopt;
        return first;
    }
    if (reply->status != kStatusOk)
        return std::nullopt;
    std::string body(reply->body);
    while (body.size() < limit) {
        const std::string more = ReceiveWithin(socket, limit - body.size(), reply_wait_ms);
        if (more.empty())
            break;
        body += more;
    }
    return body;
}

std::vector<std::string> ServerListEntries(std::string_view body) {
    std::vector<std::string> entries;
    for (size_t lf = body.find('\n'); lf != std::string_view::npos; lf = body.find('\n')) {
        std::string_view piece = body.substr(0, lf);
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        // An entry the user picks is kept in Voxling.ini: no control character of the web
        // server's may break that file's lines.
        entries.push_back(ControlsToSpaces(piece));
        body.remove_prefix(lf + 1);
    }
    return entries;
}

std::optional<std::vector<std::string>> FetchServerList(std::string_view url) {
    const std::optional<std::string> body = HttpGet(url, kServerListBufferBytes);
    if (!body)
        return std::nullopt;
    return ServerListEntries(*body);
}

std::optional<std::string> FetchPublicAddress(std::string_view url) {
    return HttpGet(url, kPublicAddressBufferBytes);
}

namespace {

std::string OnVoxlingWeb(const Services& services, std::string_view path) {
    std::string base = services.Value(ServiceId::kVoxlingWeb);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + std::string(path);
}

}  // namespace

std::string BuiltInServerListUrl(const Services& services) {
    return OnVoxlingWeb(services, kServerListPath);
}

std::string PublicAddressUrl(const Services& services) {
    return OnVoxlingWeb(services, kPublicAddressPath);
}

}  // namespace voxling
