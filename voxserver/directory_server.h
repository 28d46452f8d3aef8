// The directory on its UDP port: Register and Lookup in, RegisterReply and LookupReply out, a log
// line per registration and refusal. Several reader threads may serve the port at once (one
// socket each); new names are hashed by a small pool off the packet path. Claims and
// registrations live in memory (with the accounts file) or in a Redis store shared with other
// front ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/clock.h"
#include "common/net.h"
#include "common/udp_receive.h"
#include "voxserver/accounts.h"
#include "voxserver/claim_pool.h"
#include "voxserver/rate_limiter.h"
#include "voxserver/redis_store.h"
#include "voxserver/registry.h"
#include "voxserver/server_log.h"

namespace voxserver {

struct DirectoryConfig {
    RegistryLimits limits;
    uint32_t rate_per_second = 20;
    uint32_t burst = 40;
    std::string accounts_path;
    size_t threads = 1;        // sockets on the port, one reader thread each
    size_t claim_workers = 0;  // Argon2id threads; 0 runs Argon2id on the packet path
    size_t claim_queue = 32;   // jobs waiting for those threads at most
    uint32_t claims_per_second = 20;  // new names over all sources; 0: no limit
    // "redis://HOST:PORT[/DB]" or "redis-sentinel://HOST:PORT[,HOST:PORT...]/MASTER[/DB]";
    // empty: in memory.
    std::string store;
    // Claims and registrations are answered only once this many replicas have them (WAIT).
    uint32_t store_wait = 0;
};

class DirectoryServer {
  public:
    // `accounts` and `hasher` outlive the server; `accounts` is written to config.accounts_path
    // (unused with a store).
    DirectoryServer(const DirectoryConfig& config, Accounts& accounts, const PasswordHasher& hasher,
                    ServerLog& log, Clock& clock);
    ~DirectoryServer();

    // Binds config.threads UDP sockets on one port on every local address; port 0 lets the
    // system choose.
    bool Open(uint16_t port);
    // Connects the readers to the store now rather than at the first datagram, so that a store
    // out of reach is logged at the start. Before the reader threads run.
    void ConnectStore();

    uint16_t port() const { return sockets_.empty() ? 0 : sockets_[0].BoundPort(); }
    size_t sockets() const { return sockets_.size(); }
    // A socket's handle, for the loop that waits on it.
    int64_t handle(size_t socket = 0) const { return sockets_[socket].HandleNumber(); }

    // Reads up to `max` waiting datagrams from one socket and answers what can be answered now;
    // the number read. One thread per socket.
    size_t ServeWaitingOn(size_t socket, size_t max);
    size_t ServeWaiting(size_t max) { return ServeWaitingOn(0, max); }

    // The reply to one datagram, or nothing when it gets none now (not ours, rate-limited, the
    // store away, or left to the claim pool, which sends its answer itself).
    std::optional<std::string> Answer(const ReceivedDatagram& datagram);

    // Periodic duties: forgetting expired registrations and writing changed accounts (at most
    // once a second, so that a burst of new names costs one write). Call it a few times a
    // second from one thread.
    void Tick();

    // Writes changed accounts now; true when nothing is left unwritten.
    bool Flush();

    // Stops the claim pool once the readers have stopped: the claims being hashed are finished
    // (and answered), those still waiting are dropped unanswered. Call it before the last
    // Flush, so that every claim answered is written.
    void StopClaims() { pool_.reset(); }

    // The Argon2id pool; nothing when Argon2id runs on the packet path.
    ClaimPool* claim_pool() { return pool_.get(); }

  private:
    struct Request {
        enum class Kind { kIgnored, kRegister, kLookup };
        Kind kind = Kind::kIgnored;
        ReceivedDatagram datagram;
        voxling::PeerAddress source;
        bool parsed = false;  // `registration` holds what the datagram said
        voxling::RegisterDatagram registration;
        std::string name;  // a look-up's name, byte for byte as asked
        std::optional<std::string> reply;
    };

    void Classify(Request& request, uint64_t now_ms);
    void AnswerBatch(size_t socket, std::vector<Request>& batch);
    void AnswerFromMemory(size_t socket, std::vector<Request>& batch, uint64_t now_ms);
    void AnswerFromStore(size_t socket, std::vector<Request>& batch, uint64_t now_ms);
    // Hands Argon2id work to the pool, or refuses at once when the pool cannot take it.
    void Defer(size_t socket, Request& request, const SlowCheck& check, uint64_t now_ms);
    void FinishInMemory(size_t socket, const Request& request, SlowCheck check, uint64_t now_ms);
    void FinishInStore(size_t socket, const Request& request, const SlowCheck& check);
    // Runs the store's script for one registration; nothing when the store failed.
    std::optional<ScriptAnswer> RunScript(StoreLink& link, const ScriptCall& call);
    ScriptCall CallFor(const Request& request, std::string hash, bool claim) const;
    // Remembers what Argon2id said about a password for `hash`.
    void Remember(const std::string& name, const std::string& hash, const PasswordTag& tag,
                  bool matched);

    void Settle(size_t socket, const Request& request, RegisterResult result, bool claimed);
    void LogResult(const Request& request, RegisterResult result, bool claimed);
    void Refuse(Request& request, std::string_view why);
    void Send(size_t socket, const Request& request, const std::string& reply);

    DirectoryConfig config_;
    const PasswordHasher& hasher_;
    ServerLog& log_;
    Clock& clock_;
    std::vector<net::UdpSocket> sockets_;

    // The in-memory store: many look-ups at once, one change at a time.
    std::shared_mutex store_mutex_;
    Accounts& accounts_;  // guarded by store_mutex_
    Registry registry_;   // guarded by store_mutex_

    std::mutex limiter_mutex_;
    RateLimiter limiter_;        // guarded by limiter_mutex_
    RateLimiter claim_limiter_;  // guarded by limiter_mutex_; one bucket for every source

    // The Redis store: one link per reader thread (its own), and idle links for the pool.
    std::optional<StoreTarget> store_;
    std::unique_ptr<StoreHealth> health_;
    std::vector<std::unique_ptr<StoreLink>> reader_links_;
    std::mutex pool_links_mutex_;
    std::vector<std::unique_ptr<StoreLink>> pool_links_;  // guarded by pool_links_mutex_
    // Tags of recently checked passwords per name, valid only for the hash they were made for.
    std::mutex tags_mutex_;
    std::unordered_map<std::string, Account> tags_;  // guarded by tags_mutex_

    // Tick's and Flush's own (one thread).
    uint64_t last_expiry_ms_ = 0;
    uint64_t last_save_ms_ = 0;
    bool save_failing_ = false;

    // Last, so that it stops (finishing its running jobs) before anything they use goes.
    std::unique_ptr<ClaimPool> pool_;
};

}  // namespace voxserver
