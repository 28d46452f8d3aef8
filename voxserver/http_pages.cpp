// Answering the two pages.
#include "voxserver/http_pages.h"

#include <optional>

#include "common/files.h"
#include "voxserver/tcp_peer.h"
#include "voxserver/texts.h"

namespace voxserver {
namespace {

constexpr int kBacklog = 16;

std::string Reply(std::string_view status, std::string_view body) {
    std::string out(status);
    out += kHttpHeaders;
    out += std::to_string(body.size());
    out += "\r\n\r\n";
    out += body;
    return out;
}

// The path of a "GET path HTTP/..." request line, without its query; nothing for any other.
std::optional<std::string_view> GetPath(std::string_view request) {
    const std::string_view line = request.substr(0, request.find_first_of("\r\n"));
    constexpr std::string_view kGet = "GET ";
    if (line.substr(0, kGet.size()) != kGet)
        return std::nullopt;
    std::string_view rest = line.substr(kGet.size());
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos || rest.substr(space + 1).substr(0, 5) != "HTTP/")
        return std::nullopt;
    std::string_view path = rest.substr(0, space);
    return path.substr(0, path.find('?'));
}

bool HeadComplete(std::string_view request) {
    return request.find("\r\n\r\n") != std::string_view::npos ||
           request.find("\n\n") != std::string_view::npos;
}

}  // namespace

std::string HttpReply(std::string_view request, const std::string& caller,
                      const std::string& servers_file, ServerLog& log) {
    const std::optional<std::string_view> path = GetPath(request);
    if (path && *path == kAddressPage && !caller.empty())
        return Reply(kHttpOk, caller);
    if (path && *path == kServersPage && !servers_file.empty()) {
        if (const std::optional<std::string> list = files::Read(servers_file))
            return Reply(kHttpOk, *list);
        log.Line(std::string(kLogServersFileMissing) + servers_file);
    }
    return Reply(kHttpNotFound, kNotFoundBody);
}

bool HttpServer::Listen(uint16_t port) {
    return listener_.Listen(port, kBacklog);
}

bool HttpServer::ServeOne(uint32_t wait_ms) {
    net::TcpSocket connection = listener_.Accept(wait_ms);
    if (!connection.IsOpen())
        return false;
    const std::string caller = TcpPeerAddress(connection);
    std::string request;
    const uint64_t deadline = clock_.NowMs() + kRequestTimeoutMs;
    while (request.size() < kMaxRequest && !HeadComplete(request)) {
        const uint64_t now = clock_.NowMs();
        if (now >= deadline || !connection.ReadableWithin(static_cast<uint32_t>(deadline - now)))
            break;
        net::TcpSocket::Received received = connection.ReceiveSome(kMaxRequest - request.size());
        if (received.status == net::TcpSocket::ReceiveStatus::kWouldBlock)
            continue;
        if (received.status != net::TcpSocket::ReceiveStatus::kData)
            break;
        request += received.data;
    }
    connection.SendAll(HttpReply(request, caller, servers_file_, log_));
    connection.ShutdownAndClose();
    return true;
}

}  // namespace voxserver
