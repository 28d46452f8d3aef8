// Registration rules and look-ups of the directory.
#include "voxserver/registry.h"

namespace voxserver {

bool Registry::PasswordMatches(const std::string& name, Account& account,
                               std::string_view password) {
    // Renewals come every minute from every user: once a password has passed Argon2id in this
    // run, the same one is recognised by its keyed tag, and any other is refused without a new
    // Argon2id run (only one password matches the hash). Until then, a client that keeps
    // renewing with the same wrong password is refused by its tag too.
    const PasswordTag tag = hasher_.Tag(name, password);
    if (account.verified)
        return PasswordHasher::SameTag(*account.verified, tag);
    if (account.rejected && PasswordHasher::SameTag(*account.rejected, tag))
        return false;
    if (!hasher_.Verify(account.hash, password)) {
        account.rejected = tag;
        return false;
    }
    account.verified = tag;
    return true;
}

RegisterOutcome Registry::Register(const voxling::RegisterDatagram& request,
                                   const voxling::PeerAddress& source, uint64_t now_ms) {
    RegisterOutcome outcome;
    if (request.identity.empty() || request.identity.size() > limits_.max_name ||
        request.password.size() > limits_.max_password) {
        outcome.result = RegisterResult::kSyntaxError;
        return outcome;
    }
    Account* account = accounts_.Find(request.identity);
    if (account && !PasswordMatches(request.identity, *account, request.password)) {
        outcome.result = RegisterResult::kAuthorizationFailed;
        return outcome;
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
        std::optional<std::string> hash = hasher_.Hash(request.password);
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
                                                     uint64_t now_ms) {
    const auto found = live_.find(name);
    if (found == live_.end())
        return std::nullopt;
    const Registration& registration = found->second;
    if (now_ms >= registration.expires_ms) {
        live_.erase(found);
        return std::nullopt;
    }
    voxling::PeerAddress answer{registration.source.ip, registration.port};
    // A registrant that could not tell its own address sent 0.0.0.0: its public address is
    // still the better answer than nowhere.
    if (asker_ip == registration.source.ip && registration.local_ip != std::array<uint8_t, 4>{})
        answer.ip = registration.local_ip;
    return answer;
}

void Registry::Expire(uint64_t now_ms) {
    std::erase_if(live_, [now_ms](const auto& entry) { return now_ms >= entry.second.expires_ms; });
}

}  // namespace voxserver
