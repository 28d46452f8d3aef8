// The directory on its UDP socket: Register and Lookup in, RegisterReply and LookupReply out,
// a log line per registration and refusal, and the accounts file kept up to date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/net.h"
#include "common/udp_receive.h"
#include "voxserver/accounts.h"
#include "voxserver/rate_limiter.h"
#include "voxserver/registry.h"
#include "voxserver/server_log.h"

namespace voxserver {

struct DirectoryConfig {
    RegistryLimits limits;
    uint32_t rate_per_second = 20;
    uint32_t burst = 40;
    std::string accounts_path;
};

class DirectoryServer {
  public:
    // `accounts` and `hasher` outlive the server; `accounts` is written to config.accounts_path.
    DirectoryServer(const DirectoryConfig& config, Accounts& accounts, const PasswordHasher& hasher,
                    ServerLog& log, Clock& clock);

    // Binds the UDP socket on every local address; port 0 lets the system choose.
    bool Open(uint16_t port);
    uint16_t port() const { return socket_.BoundPort(); }
    // The socket's handle, for a main loop that waits on it.
    int64_t handle() const { return socket_.HandleNumber(); }

    // Reads and answers up to `max` waiting datagrams; the number read.
    size_t ServeWaiting(size_t max);

    // The reply to one datagram, or nothing when it gets none (not ours, or rate-limited).
    std::optional<std::string> Answer(const ReceivedDatagram& datagram);

    // Periodic duties: forgetting expired registrations and writing changed accounts (at most
    // once a second, so a burst of new names costs one write). Call it a few times a second.
    void Tick();

    // Writes changed accounts now; true when nothing is left unwritten.
    bool Flush();

    const Registry& registry() const { return registry_; }

  private:
    std::string AnswerRegister(const ReceivedDatagram& datagram,
                               const voxling::PeerAddress& source);
    std::string AnswerLookup(const ReceivedDatagram& datagram, const voxling::PeerAddress& source);

    DirectoryConfig config_;
    Accounts& accounts_;
    Registry registry_;
    RateLimiter limiter_;
    ServerLog& log_;
    Clock& clock_;
    net::UdpSocket socket_;
    uint64_t last_expiry_ms_ = 0;
    uint64_t last_save_ms_ = 0;
    bool save_failing_ = false;
};

}  // namespace voxserver
