// The Redis store over hiredis.
#include "voxserver/redis_store.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>

#include "voxserver/texts.h"

namespace voxserver {
namespace {

// A store that does not answer within this long counts as gone; the packet path must not hang.
constexpr int kConnectTimeoutMs = 500;
// Each command waits at most this long before hiredis reports a failure and the link is closed.
constexpr int kCommandTimeoutMs = 1000;
// The first pause after a failure; Failed doubles it on each further failure up to kMaxRetryMs.
constexpr uint64_t kFirstRetryMs = 100;

// Claims and renewals in one atomic step, so that two front ends can never both claim a name:
// KEYS accounts hash, live set, registration key; ARGV name, hash, "1" for a claim, most users,
// most accounts, lifetime in ms, registration. Times are the store's, the same for every front
// end.
constexpr std::string_view kScript = R"lua(
local current = redis.call('HGET', KEYS[1], ARGV[1])
if ARGV[3] == '1' then
  if current then return {'claimed', current} end
  if redis.call('HLEN', KEYS[1]) >= tonumber(ARGV[5]) then return {'full'} end
elseif current ~= ARGV[2] then
  return {'changed', current or ''}
end
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now)
if not redis.call('ZSCORE', KEYS[2], ARGV[1]) and
   redis.call('ZCARD', KEYS[2]) >= tonumber(ARGV[4]) then
  return {'full'}
end
if ARGV[3] == '1' then redis.call('HSET', KEYS[1], ARGV[1], ARGV[2]) end
redis.call('ZADD', KEYS[2], now + tonumber(ARGV[6]), ARGV[1])
redis.call('SET', KEYS[3], ARGV[7], 'PX', ARGV[6])
return {'ok'}
)lua";

// Splits milliseconds into seconds and microseconds, e.g. 1500 gives {1, 500000}.
timeval Timeout(int ms) {
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

// Copies a hiredis reply into a RedisReply, recursing into arrays. Nil and other types keep
// RedisReply's defaults, so the caller never holds hiredis memory after freeReplyObject.
RedisReply Convert(const redisReply* reply) {
    RedisReply out;
    switch (reply->type) {
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::kText;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::kError;
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::kInteger;
            out.integer = reply->integer;
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::kArray;
            for (size_t i = 0; i < reply->elements; ++i)
                out.elements.push_back(Convert(reply->element[i]));
            break;
        default:
            break;
    }
    return out;
}

}  // namespace

namespace {

// "HOST:PORT" with a host of letters, digits, dots and dashes.
std::optional<RedisAddress> ParseHostPort(std::string_view text) {
    // The last colon splits host from port, e.g. "db.local:6379". Port 0, a missing port or one
    // above 65535 is rejected.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value == 0 ||
        value > 65535)
        return std::nullopt;
    RedisAddress address;
    address.port = static_cast<uint16_t>(value);
    address.host = std::string(text.substr(0, colon));
    const bool host_ok = !address.host.empty() &&
                         std::all_of(address.host.begin(), address.host.end(), [](char c) {
                             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                    (c >= '0' && c <= '9') || c == '.' || c == '-';
                         });
    if (!host_ok)
        return std::nullopt;
    return address;
}

// A database number of at most 1000.
std::optional<uint32_t> ParseDb(std::string_view text) {
    uint32_t db = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), db);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || db > 1000)
        return std::nullopt;
    return db;
}

}  // namespace

std::optional<RedisAddress> ParseRedisUrl(std::string_view url) {
    constexpr std::string_view kScheme = "redis://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    uint32_t db = 0;
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        const std::optional<uint32_t> parsed = ParseDb(rest.substr(slash + 1));
        if (!parsed)
            return std::nullopt;
        db = *parsed;
        rest = rest.substr(0, slash);
    }
    std::optional<RedisAddress> address = ParseHostPort(rest);
    if (address)
        address->db = db;
    return address;
}

std::optional<StoreTarget> ParseStoreUrl(std::string_view url) {
    StoreTarget target;
    if (const std::optional<RedisAddress> direct = ParseRedisUrl(url)) {
        target.direct = *direct;
        target.db = direct->db;
        return target;
    }
    constexpr std::string_view kScheme = "redis-sentinel://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view hosts = rest.substr(0, slash);
    std::string_view tail = rest.substr(slash + 1);
    const size_t db_slash = tail.find('/');
    if (db_slash != std::string_view::npos) {
        const std::optional<uint32_t> db = ParseDb(tail.substr(db_slash + 1));
        if (!db)
            return std::nullopt;
        target.db = *db;
        tail = tail.substr(0, db_slash);
    }
    const bool name_ok = !tail.empty() && tail.size() <= 64 &&
                         std::all_of(tail.begin(), tail.end(), [](char c) {
                             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                    (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
                         });
    if (!name_ok)
        return std::nullopt;
    target.master = std::string(tail);
    while (!hosts.empty()) {
        const size_t comma = hosts.find(',');
        const std::optional<RedisAddress> sentinel = ParseHostPort(hosts.substr(0, comma));
        if (!sentinel)
            return std::nullopt;
        target.sentinels.push_back(*sentinel);
        // Steps past the comma. A trailing comma leaves nothing after it and is rejected below,
        // while an empty item between commas already fails ParseHostPort.
        hosts = comma == std::string_view::npos ? std::string_view() : hosts.substr(comma + 1);
        if (comma != std::string_view::npos && hosts.empty())
            return std::nullopt;
    }
    if (target.sentinels.empty())
        return std::nullopt;
    return target;
}

RedisConnection::~RedisConnection() {
    Close();
}

// Safe to call repeatedly; context_ is null afterwards, which is what connected-ness is judged by.
void RedisConnection::Close() {
    if (context_)
        redisFree(context_);
    context_ = nullptr;
}

// Any earlier connection is dropped first. On a connect error or a failed timeout setting,
// context_ ends null and false is returned.
bool RedisConnection::Open(const RedisAddress& address) {
    Close();
    context_ = redisConnectWithTimeout(address.host.c_str(), address.port,
                                       Timeout(kConnectTimeoutMs));
    if (!context_ || context_->err || redisSetTimeout(context_, Timeout(kCommandTimeoutMs)) != 0) {
        Close();
        return false;
    }
    return true;
}

// Sentinels are asked in the order given. The first one whose named primary accepts a connection
// and reports itself as master wins, and each Sentinel connection is closed at the end of its
// iteration.
bool RedisConnection::ConnectToPrimary(const StoreTarget& target) {
    if (!target.via_sentinels())
        return Connect(target.direct);
    for (const RedisAddress& sentinel_address : target.sentinels) {
        RedisConnection sentinel;
        if (!sentinel.Open(sentinel_address))
            continue;
        const std::optional<std::vector<RedisReply>> named =
            sentinel.Pipeline({{"SENTINEL", "get-master-addr-by-name", target.master}});
        // Sentinel answers with a [host, port] pair. Any other shape, such as an unknown master
        // name, moves on to the next Sentinel.
        if (!named || (*named)[0].type != RedisReply::Type::kArray ||
            (*named)[0].elements.size() != 2)
            continue;
        // Host and port are joined so ParseHostPort checks both with the same rules as the URL.
        std::optional<RedisAddress> primary = ParseHostPort((*named)[0].elements[0].text + ":" +
                                                            (*named)[0].elements[1].text);
        if (!primary)
            continue;
        primary->db = target.db;
        if (!Connect(*primary))
            continue;
        // A Sentinel that has not seen the fail-over yet names a primary that is one no more.
        const std::optional<std::vector<RedisReply>> role = Pipeline({{"ROLE"}});
        if (role && (*role)[0].type == RedisReply::Type::kArray && !(*role)[0].elements.empty() &&
            (*role)[0].elements[0].text == "master")
            return true;
        Close();
    }
    return false;
}

// Selects the database and loads the script in one round trip; the returned SHA is what
// ScriptCommand sends with EVALSHA. Either reply being wrong closes the connection.
bool RedisConnection::Connect(const RedisAddress& address) {
    if (!Open(address))
        return false;
    const std::optional<std::vector<RedisReply>> replies =
        Pipeline({{"SELECT", std::to_string(address.db)},
                  {"SCRIPT", "LOAD", std::string(kScript)}});
    if (!replies || (*replies)[0].type == RedisReply::Type::kError ||
        (*replies)[1].type != RedisReply::Type::kText) {
        Close();
        return false;
    }
    script_sha_ = (*replies)[1].text;
    return true;
}

// All commands are appended before any reply is read, so one round trip serves the batch and
// replies come back in command order. Error replies are returned as kError entries. Only a
// transport failure yields nothing, and it also closes the connection, so the next StoreLink::Get
// reconnects.
std::optional<std::vector<RedisReply>> RedisConnection::Pipeline(
    const std::vector<std::vector<std::string>>& commands) {
    if (!context_)
        return std::nullopt;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::vector<std::string>& command : commands) {
        argv.clear();
        lengths.clear();
        for (const std::string& argument : command) {
            argv.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) != REDIS_OK) {
            Close();
            return std::nullopt;
        }
    }
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(context_, &reply) != REDIS_OK || !reply) {
            Close();
            return std::nullopt;
        }
        replies.push_back(Convert(static_cast<redisReply*>(reply)));
        freeReplyObject(reply);
    }
    return replies;
}

// exchange makes only the up-to-down transition log, once per outage, even with several callers.
void StoreHealth::LinkDown() {
    if (!down_.exchange(true))
        log_.Line(std::string(kLogStoreLost) + url_);
}

void StoreHealth::LinkUp() {
    if (down_.exchange(false))
        log_.Line(std::string(kLogStoreBack) + url_);
}

// A live connection is reused. While in back-off, nothing is attempted until retry_ms_, and a
// successful reconnect clears the back-off.
RedisConnection* StoreLink::Get(uint64_t now_ms) {
    if (connection_.connected())
        return &connection_;
    if (down_ && now_ms < retry_ms_)
        return nullptr;
    if (connection_.ConnectToPrimary(target_)) {
        if (down_)
            health_.LinkUp();
        down_ = false;
        pause_ms_ = 0;
        return &connection_;
    }
    Failed(now_ms);
    return nullptr;
}

namespace {

// Replies of a store that is no primary any more (a replica now, or one that stopped taking
// writes when it lost sight of its replicas) are no replies: the primary is looked for again.
std::optional<std::vector<RedisReply>> FromPrimary(std::optional<std::vector<RedisReply>> replies) {
    // A READONLY or MASTERDOWN error in any reply turns the whole batch into a failure, which
    // makes Run look for the primary again.
    if (!replies)
        return replies;
    for (const RedisReply& reply : *replies) {
        if (reply.type == RedisReply::Type::kError &&
            (reply.text.rfind("READONLY", 0) == 0 || reply.text.rfind("MASTERDOWN", 0) == 0))
            return std::nullopt;
    }
    return replies;
}

}  // namespace

// On failure, the primary is looked up again and the batch is sent once more before the link
// counts as failed. This lets a fail-over be crossed within one call.
std::optional<std::vector<RedisReply>> StoreLink::Run(
    uint64_t now_ms, const std::vector<std::vector<std::string>>& commands) {
    RedisConnection* connection = Get(now_ms);
    if (!connection)
        return std::nullopt;
    std::optional<std::vector<RedisReply>> replies = FromPrimary(connection->Pipeline(commands));
    if (!replies && connection_.ConnectToPrimary(target_))
        replies = FromPrimary(connection_.Pipeline(commands));
    if (!replies)
        Failed(now_ms);
    return replies;
}

std::optional<std::vector<RedisReply>> StoreLink::RunWrites(
    uint64_t now_ms, const std::vector<std::vector<std::string>>& commands) {
    // WAIT is appended to the same batch. Fewer confirmed replicas than asked, or a non-integer
    // answer, yields nothing, though the writes already ran on the primary and the connection is
    // kept.
    if (wait_replicas_ == 0)
        return Run(now_ms, commands);
    std::vector<std::vector<std::string>> waiting = commands;
    waiting.push_back({"WAIT", std::to_string(wait_replicas_), std::to_string(kWaitMs)});
    std::optional<std::vector<RedisReply>> replies = Run(now_ms, waiting);
    if (!replies)
        return replies;
    const RedisReply& confirmed = replies->back();
    if (confirmed.type != RedisReply::Type::kInteger || confirmed.integer < wait_replicas_)
        return std::nullopt;
    replies->pop_back();
    return replies;
}

// Back-off after consecutive failures: 100, 200, 400 ms and so on, capped at kMaxRetryMs. The loss
// is logged only on the first.
void StoreLink::Failed(uint64_t now_ms) {
    connection_.Close();
    if (!down_)
        health_.LinkDown();
    down_ = true;
    pause_ms_ = pause_ms_ == 0 ? kFirstRetryMs : std::min(pause_ms_ * 2, kMaxRetryMs);
    retry_ms_ = now_ms + pause_ms_;
}

// The argument order must match the script: three keys (accounts hash, live set, this name's
// registration key), then ARGV 1 to 7. The limits go in as ARGV[4] most users and ARGV[5] most
// accounts.
std::vector<std::string> ScriptCommand(const std::string& sha, const ScriptCall& call) {
    return {"EVALSHA",
            sha,
            "3",
            std::string(kAccountsKey),
            std::string(kLiveKey),
            std::string(kRegistrationPrefix) + call.name,
            call.name,
            call.hash,
            call.claim ? "1" : "0",
            std::to_string(call.max_users),
            std::to_string(call.max_accounts),
            std::to_string(call.lifetime_ms),
            call.registration};
}

// Maps the script's first word to a kind. A malformed reply or unknown word leaves the default
// answer. "claimed" and "changed" carry the stored hash, which for "changed" is empty when the
// name has no account any more.
ScriptAnswer ReadScriptAnswer(const RedisReply& reply) {
    ScriptAnswer answer;
    if (reply.type != RedisReply::Type::kArray || reply.elements.empty() ||
        reply.elements[0].type != RedisReply::Type::kText)
        return answer;
    const std::string& word = reply.elements[0].text;
    const std::string hash = reply.elements.size() > 1 ? reply.elements[1].text : std::string();
    if (word == "ok")
        answer.kind = ScriptAnswer::Kind::kRegistered;
    else if (word == "full")
        answer.kind = ScriptAnswer::Kind::kFull;
    else if (word == "claimed")
        answer = {ScriptAnswer::Kind::kClaimedElsewhere, hash};
    else if (word == "changed")
        answer = {ScriptAnswer::Kind::kHashChanged, hash};
    return answer;
}

}  // namespace voxserver
