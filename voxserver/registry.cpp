// Registration rules and look-ups of the directory.
#include "voxserver/registry.h"

namespace voxserver {

SlowResult RunSlowCheck(const PasswordHasher& hasher, const SlowCheck& check,
                        std::string_view password) {
    SlowResult result;
    result.kind = check.kind;
    if (check.kind == SlowCheck::Kind::kHash) {
        result.hash = hasher.Hash(password).value_or(std::string());
    } else if (check.kind == SlowCheck::Kind::kVerify) {
        result.hash = check.hash;
        result.matched = hasher.Verify(check.hash, password);
    }
    return result;
}

std::optional<bool> TagsDecide(const Account& account, const PasswordTag& tag) {
    // Only one password matches the hash: once one has passed, every other is refused.
    if (account.verified)
        return PasswordHasher::SameTag(*account.verified, tag);
    if (account.rejected && PasswordHasher::SameTag(*account.rejected, tag))
        return false;
    return std::nullopt;
}

voxling::PeerAddress ReachableAddress(const std::array<uint8_t, 4>& source_ip,
                                      const std::array<uint8_t, 4>& local_ip, uint16_t port,
                                      const std::array<uint8_t, 4>& asker_ip) {
    voxling::PeerAddress answer{source_ip, port};
    // A registrant that could not tell its own address sent 0.0.0.0: its public address is
    // still the better answer than nowhere.
    if (asker_ip == source_ip && local_ip != std::array<uint8_t, 4>{})
        answer.ip = local_ip;
    return answer;
}

std::optional<bool> Registry::PasswordMatches(const std::string& name, Account& account,
                                              std::string_view password, const SlowResult* done,
                                              SlowCheck& slow) {
    // Renewals come every minute from every user: once a password has passed Argon2id in this
    // run, the same one is recognised by its keyed tag, and any other is refused without a new
    // Argon2id run. Until then, a client that keeps renewing with the same wrong password is
    // refused by its tag too.
    const PasswordTag tag = hasher_.Tag(name, password);
    if (const std::optional<bool> decided = TagsDecide(account, tag))
        return decided;
    bool matched = false;
    if (done && done->kind == SlowCheck::Kind::kVerify && done->hash == account.hash) {
        matched = done->matched;
    } else if (defer_argon_) {
        slow = SlowCheck{SlowCheck::Kind::kVerify, account.hash};
        return std::nullopt;
    } else {
        matched = hasher_.Verify(account.hash, password);
    }
    (matched ? account.verified : account.rejected) = tag;
    return matched;
}

RegisterOutcome Registry::Register(const voxling::RegisterDatagram& request,
                                   const voxling::PeerAddress& source, uint64_t now_ms,
                                   const SlowResult* done) {
    RegisterOutcome outcome;
    if (request.identity.empty() || request.identity.size() > limits_.max_name ||
        request.password.size() > limits_.max_password) {
        outcome.result = RegisterResult::kSyntaxError;
        return outcome;
    }
    Account* account = accounts_.Find(request.identity);
    if (account) {
        const std::optional<bool> matches =
            PasswordMatches(request.identity, *account, request.password, done, outcome.slow);
        if (!matches)
            return outcome;
        if (!*matches) {
            outcome.result = RegisterResult::kAuthorizationFailed;
            return outcome;
        }
    }
    auto live = live_.find(request.identity);
    if (live == live_.end()) {
        if (live_.size() >= limits_.max_users)
            Expire(now_ms);
        if (live_.size() >= limits_.max_users ||
            (!account && accounts_.size() >= limits_.max_accounts)) {
            outcome.result = RegisterResult::kTooManyUsers;
            return outcome;
        }
    }
    if (!account) {
        std::optional<std::string> hash;
        if (done && done->kind == SlowCheck::Kind::kHash) {
            if (!done->hash.empty())
                hash = done->hash;
        } else if (defer_argon_) {
            outcome.slow.kind = SlowCheck::Kind::kHash;
            return outcome;
        } else {
            hash = hasher_.Hash(request.password);
        }
        if (!hash) {
            // Out of memory for Argon2id: the server cannot take the name now.
            outcome.result = RegisterResult::kTooManyUsers;
            return outcome;
        }
        accounts_.Add(request.identity, std::move(*hash));
        accounts_.Find(request.identity)->verified =
            hasher_.Tag(request.identity, request.password);
        outcome.claimed = true;
    }
    Registration& registration = live_[request.identity];
    registration.source = source;
    registration.local_ip = request.local_ip;
    registration.port = request.port;
    registration.expires_ms = now_ms + limits_.lifetime_ms;
    outcome.result = RegisterResult::kRegistered;
    return outcome;
}

std::optional<voxling::PeerAddress> Registry::Lookup(const std::string& name,
                                                     const std::array<uint8_t, 4>& asker_ip,
                                                     uint64_t now_ms) const {
    const auto found = live_.find(name);
    if (found == live_.end() || now_ms >= found->second.expires_ms)
        return std::nullopt;
    const Registration& registration = found->second;
    return ReachableAddress(registration.source.ip, registration.local_ip, registration.port,
                            asker_ip);
}

void Registry::Expire(uint64_t now_ms) {
    std::erase_if(live_, [now_ms](const auto& entry) { return now_ms >= entry.second.expires_ms; });
}

}  // namespace voxserver
