// The directory's two plain-text web pages over HTTP/1.0: the server list and the caller's
// public address; every other request is answered 404.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/net.h"
#include "voxserver/server_log.h"

namespace voxserver {

// The whole reply to a request head (the request line and headers). `caller` is the dotted
// address the connection came from; `servers_file` the operator's list (empty: none).
std::string HttpReply(std::string_view request, const std::string& caller,
                      const std::string& servers_file, ServerLog& log);

class HttpServer {
  public:
    HttpServer(std::string servers_file, ServerLog& log, Clock& clock)
        : servers_file_(std::move(servers_file)), log_(log), clock_(clock) {}

    bool Listen(uint16_t port);
    uint16_t port() const { return listener_.BoundPort(); }

    // Waits up to `wait_ms` for a connection and answers it; false when none came.
    bool ServeOne(uint32_t wait_ms);

    // A request head longer than this, or one that takes longer than this to arrive, is
    // answered with what arrived (a 404 unless the request line was complete).
    static constexpr size_t kMaxRequest = 8192;
    static constexpr uint64_t kRequestTimeoutMs = 5000;

  private:
    std::string servers_file_;
    ServerLog& log_;
    Clock& clock_;
    net::TcpListener listener_;
};

}  // namespace voxserver
