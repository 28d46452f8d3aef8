// The shared store of several front ends in Redis: a connection over hiredis that sends a batch
// of commands in one round trip, and a link that survives the store going away.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxserver/server_log.h"

struct redisContext;

namespace voxserver {

struct RedisAddress {
    std::string host;
    uint16_t port = 6379;
    uint32_t db = 0;
};

// "redis://HOST:PORT[/DB]"; nothing for any other text.
std::optional<RedisAddress> ParseRedisUrl(std::string_view url);

// Where the store is: one Redis at a fixed address (redis://), or the primary that Redis
// Sentinels name (redis-sentinel://), asked again whenever it is lost.
struct StoreTarget {
    RedisAddress direct;
    std::vector<RedisAddress> sentinels;  // asked in turn
    std::string master;                   // the name the Sentinels know the primary by
    uint32_t db = 0;
    bool via_sentinels() const { return !sentinels.empty(); }
};

// "redis://HOST:PORT[/DB]" or "redis-sentinel://HOST:PORT[,HOST:PORT...]/MASTER-NAME[/DB]";
// nothing for any other text.
std::optional<StoreTarget> ParseStoreUrl(std::string_view url);

struct RedisReply {
    enum class Type { kNil, kText, kInteger, kArray, kError };
    Type type = Type::kNil;
    std::string text;  // kText (status replies too) and kError
    long long integer = 0;
    std::vector<RedisReply> elements;
};

// One connection, used by one thread only.
class RedisConnection {
  public:
    RedisConnection() = default;
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Connects, selects the database and loads the directory's script. False when any of it
    // fails (the connection is then closed).
    bool Connect(const RedisAddress& address);
    // Connect to the target's primary: through the Sentinels, the first primary one of them
    // names that says itself (ROLE) that it is the primary.
    bool ConnectToPrimary(const StoreTarget& target);
    // Connects and nothing more (a Sentinel).
    bool Open(const RedisAddress& address);
    bool connected() const { return context_ != nullptr; }
    void Close();

    // Sends every command (each an argument list, bytes passed as they are) and reads their
    // replies in order: one round trip for the lot. Nothing when the connection failed; it is
    // closed then. A command the store refused comes back as a kError reply.
    std::optional<std::vector<RedisReply>> Pipeline(
        const std::vector<std::vector<std::string>>& commands);

    // The SHA1 name of the registration script on this store.
    const std::string& script() const { return script_sha_; }

  private:
    redisContext* context_ = nullptr;
    std::string script_sha_;
};

// Whether this process can reach the store, as its links last found: the outage is logged once
// when the first link loses the store, and its end once when the first link has it back.
class StoreHealth {
  public:
    StoreHealth(ServerLog& log, std::string url) : log_(log), url_(std::move(url)) {}
    void LinkDown();
    void LinkUp();

  private:
    ServerLog& log_;
    std::string url_;
    std::atomic<bool> down_{false};
};

// A connection that is made again after a failure, with growing pauses between attempts.
class StoreLink {
  public:
    // `wait_replicas`: writes (RunWrites) count only once that many replicas have them.
    StoreLink(StoreTarget target, StoreHealth& health, uint32_t wait_replicas = 0)
        : target_(std::move(target)), health_(health), wait_replicas_(wait_replicas) {}

    // The connection when it stands or could be made again now; nullptr while the store is
    // away and the next attempt is not due.
    RedisConnection* Get(uint64_t now_ms);
    // The last Pipeline through Get's connection failed.
    void Failed(uint64_t now_ms);

    // Get, then Pipeline. A connection that stood may turn out broken (the store restarted
    // since it was last used): it is made again at once, once, before the store counts as
    // away. Nothing when the store is away.
    std::optional<std::vector<RedisReply>> Run(
        uint64_t now_ms, const std::vector<std::vector<std::string>>& commands);

    // Run for commands that write: with wait_replicas, a WAIT follows them in the same round
    // trip, and when fewer replicas confirmed within kWaitMs the writes count as not done
    // (nothing comes back, and the store does not count as lost).
    std::optional<std::vector<RedisReply>> RunWrites(
        uint64_t now_ms, const std::vector<std::vector<std::string>>& commands);
    static constexpr uint32_t kWaitMs = 500;

    // Longest pause between two attempts: the store serves again at most this long after its
    // return.
    static constexpr uint64_t kMaxRetryMs = 2000;

  private:
    StoreTarget target_;
    StoreHealth& health_;
    uint32_t wait_replicas_ = 0;
    RedisConnection connection_;
    bool down_ = false;
    uint64_t retry_ms_ = 0;  // when down: the next attempt
    uint64_t pause_ms_ = 0;
};

// The keys and the one script that keeps claims and registrations consistent across front
// ends. A registration is "{source ip}{local ip}{port, high byte first}", 10 bytes, under a
// key that Redis drops by itself after the lifetime.
inline constexpr std::string_view kAccountsKey = "voxserver:accounts";
inline constexpr std::string_view kLiveKey = "voxserver:live";
inline constexpr std::string_view kRegistrationPrefix = "voxserver:at:";

// The script's answers.
struct ScriptAnswer {
    enum class Kind {
        kRegistered,
        kFull,
        kClaimedElsewhere,  // a claim found the name claimed: `hash` is the stored one
        kHashChanged,       // a renewal found another hash stored: `hash` (empty: none)
        kFailed,            // the store could not run it
    };
    Kind kind = Kind::kFailed;
    std::string hash;
};

struct ScriptCall {
    std::string name;
    std::string hash;  // the new hash of a claim, the known hash of a renewal
    bool claim = false;
    std::string registration;  // the 10 bytes
    uint64_t lifetime_ms = 0;
    uint64_t max_users = 0;
    uint64_t max_accounts = 0;
};

std::vector<std::string> ScriptCommand(const std::string& sha, const ScriptCall& call);
ScriptAnswer ReadScriptAnswer(const RedisReply& reply);

}  // namespace voxserver
