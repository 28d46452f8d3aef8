// Answering the two pages.
#include "voxserver/http_pages.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "common/files.h"
#include "voxserver/tcp_peer.h"
#include "voxserver/texts.h"

namespace voxserver {
namespace {

// Queue length handed to Listen; connections beyond kMaxConnections wait in it until Serve accepts
// again.
constexpr int kBacklog = 16;

// kHttpHeaders is followed directly by the body's byte count, so it must end with the header that
// takes that number; the blank line then ends the head.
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
    // Only the first line counts; with no line break find_first_of gives npos and the whole
    // request is taken, so a head cut off at kMaxRequest still yields its line.
    const std::string_view line = request.substr(0, request.find_first_of("\r\n"));
    constexpr std::string_view kGet = "GET ";
    if (line.substr(0, kGet.size()) != kGet)
        return std::nullopt;
    std::string_view rest = line.substr(kGet.size());
    const size_t space = rest.find(' ');
    // For "GET /a?b=1 HTTP/1.0", rest is "/a?b=1 HTTP/1.0", the space is at 6 and "/a" is
    // returned; "GET /a" with no version gets nothing and so a 404.
    if (space == std::string_view::npos || rest.substr(space + 1).substr(0, 5) != "HTTP/")
        return std::nullopt;
    std::string_view path = rest.substr(0, space);
    return path.substr(0, path.find('?'));
}

// Either a CRLF blank line or a bare LF one ends the head.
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
        // The file is read again for each request, so changes to it show at once; a failed read is
        // logged and answered 404.
        if (const std::optional<std::string> list = files::Read(servers_file))
            return Reply(kHttpOk, *list);
        log.Line(std::string(kLogServersFileMissing) + servers_file);
    }
    return Reply(kHttpNotFound, kNotFoundBody);
}

bool HttpServer::Listen(uint16_t port) {
    return listener_.Listen(port, kBacklog);
}

void HttpServer::Serve(uint32_t wait_ms) {
    std::vector<pollfd> waiting;
    // At full capacity the listener is not even polled, so new connections stay in the system's
    // queue.
    const bool accepting = connections_.size() < kMaxConnections;
    if (accepting)
        waiting.push_back({static_cast<int>(listener_.HandleNumber()), POLLIN, 0});
    uint64_t now = clock_.NowMs();
    uint64_t wait = wait_ms;
    for (const Connection& c : connections_) {
        waiting.push_back({static_cast<int>(c.socket.HandleNumber()),
                           static_cast<short>(c.answering ? POLLOUT : POLLIN), 0});
        const uint64_t deadline =
            c.accepted_ms + (c.answering ? kConnectionTimeoutMs : kRequestTimeoutMs);
        // The wait is cut to the nearest deadline, 0 if one has passed: with wait_ms 1000 and a
        // reader accepted 4800 ms ago, the wait becomes 200.
        wait = std::min(wait, deadline > now ? deadline - now : 0);
    }
    poll(waiting.data(), waiting.size(), static_cast<int>(wait));
    now = clock_.NowMs();
    // Every connection gets its turn (reading and writing never wait), the new ones too.
    while (accepting && connections_.size() < kMaxConnections) {
        // With 0 Accept does not wait; a closed socket means none is pending and ends the loop.
        net::TcpSocket socket = listener_.Accept(0);
        if (!socket.IsOpen())
            break;
        Connection connection;
        connection.caller = TcpPeerAddress(socket);
        connection.socket = std::move(socket);
        connection.accepted_ms = now;
        connections_.push_back(std::move(connection));
    }
    std::erase_if(connections_, [&](Connection& c) { return !Progress(c, now); });
}

bool HttpServer::Progress(Connection& c, uint64_t now_ms) {
    if (!c.answering) {
        bool closed = false;
        // The receive limit keeps the request at most kMaxRequest bytes in total.
        while (c.request.size() < kMaxRequest && !HeadComplete(c.request)) {
            net::TcpSocket::Received received = c.socket.ReceiveSome(kMaxRequest - c.request.size());
            if (received.status == net::TcpSocket::ReceiveStatus::kData) {
                c.request += received.data;
                continue;
            }
            // Any status but kWouldBlock, such as end of stream or an error, counts as closed;
            // what arrived is still answered.
            closed = received.status != net::TcpSocket::ReceiveStatus::kWouldBlock;
            break;
        }
        if (closed || c.request.size() >= kMaxRequest || HeadComplete(c.request) ||
            now_ms >= c.accepted_ms + kRequestTimeoutMs) {
            c.reply = HttpReply(c.request, c.caller, servers_file_, log_);
            c.answering = true;
        }
    }
    if (c.answering) {
        while (c.sent < c.reply.size()) {
            const int64_t n = c.socket.SendSome(std::string_view(c.reply).substr(c.sent));
            // Zero means the send would block, so the rest waits for the next round.
            if (n <= 0) {
                if (n < 0)
                    return false;  // the client went away: nothing more to do
                break;
            }
            c.sent += static_cast<size_t>(n);
        }
        if (c.sent == c.reply.size()) {
            c.socket.ShutdownAndClose();
            // answered_ is what ServeOne watches.
            ++answered_;
            return false;
        }
    }
    // Whatever its state, a connection is dropped kConnectionTimeoutMs after it was accepted, even
    // with its reply partly sent.
    return now_ms < c.accepted_ms + kConnectionTimeoutMs;
}

bool HttpServer::ServeOne(uint32_t wait_ms) {
    const uint64_t before = answered_;
    // The deadline follows steady_clock, not clock_, so it runs in real time whatever Clock the
    // server was given.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (answered_ == before) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        // Rounds last at most 50 ms so the deadline is checked often; answered_ counts every
        // connection, so any one finishing ends the wait.
        Serve(static_cast<uint32_t>(std::min<int64_t>(left, 50)));
    }
    return true;
}

}  // namespace voxserver
