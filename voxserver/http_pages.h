// The directory's two plain-text web pages over HTTP/1.0: the server list and the caller's
// public address; every other request is answered 404.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/net.h"
#include "voxserver/server_log.h"

namespace voxserver {

// The whole reply to a request head (the request line and headers). `caller` is the dotted
// address the connection came from; `servers_file` the operator's list (empty: none).
std::string HttpReply(std::string_view request, const std::string& caller,
                      const std::string& servers_file, ServerLog& log);

// The pages to many clients at once: one event loop over every open connection, each with its
// own time limits, so that a client that connects and sends nothing delays nobody else.
class HttpServer {
  public:
    HttpServer(std::string servers_file, ServerLog& log, Clock& clock)
        : servers_file_(std::move(servers_file)), log_(log), clock_(clock) {}

    bool Listen(uint16_t port);
    uint16_t port() const { return listener_.BoundPort(); }

    // One round of the loop: waits up to `wait_ms` for anything to happen, then takes new
    // connections, reads requests, sends replies and closes what is finished or out of time.
    void Serve(uint32_t wait_ms);

    // Runs rounds until one more connection has been answered (true) or `wait_ms` passed
    // without that (false).
    bool ServeOne(uint32_t wait_ms);

    size_t open_connections() const { return connections_.size(); }

    // A request head longer than this, or one that takes longer than this to arrive, is
    // answered with what arrived (a 404 unless the request line was complete).
    static constexpr size_t kMaxRequest = 8192;
    static constexpr uint64_t kRequestTimeoutMs = 5000;
    // A connection is closed this long after it was accepted, its reply sent or not (a client
    // that does not read).
    static constexpr uint64_t kConnectionTimeoutMs = 10000;
    // Connections open at once; further ones wait in the system's queue.
    static constexpr size_t kMaxConnections = 256;

  private:
    struct Connection {
        net::TcpSocket socket;
        std::string caller;
        std::string request;
        std::string reply;
        size_t sent = 0;
        bool answering = false;
        uint64_t accepted_ms = 0;
    };
    // Reads, answers and writes what it can without waiting; false when it is finished.
    bool Progress(Connection& connection, uint64_t now_ms);

    std::string servers_file_;
    ServerLog& log_;
    Clock& clock_;
    net::TcpListener listener_;
    std::vector<Connection> connections_;
    uint64_t answered_ = 0;
};

}  // namespace voxserver
