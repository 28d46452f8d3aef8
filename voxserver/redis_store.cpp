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
constexpr int kCommandTimeoutMs = 1000;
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

timeval Timeout(int ms) {
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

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

std::optional<RedisAddress> ParseRedisUrl(std::string_view url) {
    constexpr std::string_view kScheme = "redis://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    RedisAddress address;
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view db = rest.substr(slash + 1);
        const auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), address.db);
        if (db.empty() || ec != std::errc() || end != db.data() + db.size() || address.db > 1000)
            return std::nullopt;
        rest = rest.substr(0, slash);
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view port = rest.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value == 0 ||
        value > 65535)
        return std::nullopt;
    address.port = static_cast<uint16_t>(value);
    address.host = std::string(rest.substr(0, colon));
    const bool host_ok = !address.host.empty() &&
                         std::all_of(address.host.begin(), address.host.end(), [](char c) {
                             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                    (c >= '0' && c <= '9') || c == '.' || c == '-';
                         });
    if (!host_ok)
        return std::nullopt;
    return address;
}

RedisConnection::~RedisConnection() {
    Close();
}

void RedisConnection::Close() {
    if (context_)
        redisFree(context_);
    context_ = nullptr;
}

bool RedisConnection::Connect(const RedisAddress& address) {
    Close();
    context_ = redisConnectWithTimeout(address.host.c_str(), address.port,
                                       Timeout(kConnectTimeoutMs));
    if (!context_ || context_->err || redisSetTimeout(context_, Timeout(kCommandTimeoutMs)) != 0) {
        Close();
        return false;
    }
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

void StoreHealth::LinkDown() {
    if (!down_.exchange(true))
        log_.Line(std::string(kLogStoreLost) + url_);
}

void StoreHealth::LinkUp() {
    if (down_.exchange(false))
        log_.Line(std::string(kLogStoreBack) + url_);
}

RedisConnection* StoreLink::Get(uint64_t now_ms) {
    if (connection_.connected())
        return &connection_;
    if (down_ && now_ms < retry_ms_)
        return nullptr;
    if (connection_.Connect(address_)) {
        if (down_)
            health_.LinkUp();
        down_ = false;
        pause_ms_ = 0;
        return &connection_;
    }
    Failed(now_ms);
    return nullptr;
}

std::optional<std::vector<RedisReply>> StoreLink::Run(
    uint64_t now_ms, const std::vector<std::vector<std::string>>& commands) {
    RedisConnection* connection = Get(now_ms);
    if (!connection)
        return std::nullopt;
    std::optional<std::vector<RedisReply>> replies = connection->Pipeline(commands);
    if (!replies && connection_.Connect(address_))
        replies = connection_.Pipeline(commands);
    if (!replies)
        Failed(now_ms);
    return replies;
}

void StoreLink::Failed(uint64_t now_ms) {
    connection_.Close();
    if (!down_)
        health_.LinkDown();
    down_ = true;
    pause_ms_ = pause_ms_ == 0 ? kFirstRetryMs : std::min(pause_ms_ * 2, kMaxRetryMs);
    retry_ms_ = now_ms + pause_ms_;
}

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
