// The names registered now: claiming, renewing, expiry and look-ups, with the accounts behind them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "voxling/datagram.h"
#include "voxling/peer_address.h"
#include "voxserver/accounts.h"
#include "voxserver/password_hash.h"

namespace voxserver {

struct RegistryLimits {
    size_t max_name = 99;
    size_t max_password = 99;
    size_t max_users = 100000;      // registrations alive at once
    size_t max_accounts = 200000;   // names claimed
    uint64_t lifetime_ms = 180000;  // a registration dies this long after its last renewal
};

// The RegisterReply results.
enum class RegisterResult : int8_t {
    kRegistered = 0,
    kSyntaxError = 1,
    kAuthorizationFailed = 2,
    kTooManyUsers = 3,
};

// Argon2id work that a registration waits for, when the registry leaves it to the claim pool
// instead of running it on the packet path.
struct SlowCheck {
    enum class Kind : uint8_t {
        kNone,
        kHash,    // a new name: hash its password
        kVerify,  // a password not seen yet in this run: check it against `hash`
    };
    Kind kind = Kind::kNone;
    std::string hash;
};

// What that work found.
struct SlowResult {
    SlowCheck::Kind kind = SlowCheck::Kind::kNone;
    std::string hash;      // kHash: the new hash, empty when Argon2id failed; kVerify: the hash
    bool matched = false;  // kVerify: the password matches `hash`
};

// Runs the work (Argon2id, slow): on a pool thread, never on the packet path.
SlowResult RunSlowCheck(const PasswordHasher& hasher, const SlowCheck& check,
                        std::string_view password);

struct RegisterOutcome {
    RegisterResult result = RegisterResult::kSyntaxError;
    bool claimed = false;  // the name was new and is now claimed
    SlowCheck slow;        // kind != kNone: not settled yet; run it and register again
};

// What the tags of `account` already say about `tag`'s password, without Argon2id: true when
// it passed, false when it is refused, nothing when only Argon2id can tell.
std::optional<bool> TagsDecide(const Account& account, const PasswordTag& tag);

// The address a look-up answers for a registration that came from `source_ip` with
// `local_ip` and `port`, asked from `asker_ip`: the public address, or the local one when the
// asker comes from the same public address (both behind one router).
voxling::PeerAddress ReachableAddress(const std::array<uint8_t, 4>& source_ip,
                                      const std::array<uint8_t, 4>& local_ip, uint16_t port,
                                      const std::array<uint8_t, 4>& asker_ip);

class Registry {
  public:
    // With `defer_argon`, Register never runs Argon2id itself: it hands the work back in
    // RegisterOutcome::slow.
    Registry(Accounts& accounts, const PasswordHasher& hasher, RegistryLimits limits,
             bool defer_argon = false)
        : accounts_(accounts), hasher_(hasher), limits_(limits), defer_argon_(defer_argon) {}

    // A Register datagram (already read) from `source`. The first registration of a name claims
    // it with its password; later ones must bring the same password. `done` is the result of
    // the slow work an earlier call asked for (it counts only while it still fits the account).
    RegisterOutcome Register(const voxling::RegisterDatagram& request,
                             const voxling::PeerAddress& source, uint64_t now_ms,
                             const SlowResult* done = nullptr);

    // Where `name` can be reached for an asker at `asker_ip` (ReachableAddress). Nothing when
    // the name is not registered or its registration has expired. Changes nothing, so that
    // several threads may look up at once.
    std::optional<voxling::PeerAddress> Lookup(const std::string& name,
                                               const std::array<uint8_t, 4>& asker_ip,
                                               uint64_t now_ms) const;

    // Forgets every expired registration.
    void Expire(uint64_t now_ms);

    // Registrations held (expired ones not yet forgotten included).
    size_t size() const { return live_.size(); }

    const RegistryLimits& limits() const { return limits_; }

  private:
    struct Registration {
        voxling::PeerAddress source;        // where the Register came from
        std::array<uint8_t, 4> local_ip{};  // the address the registrant gave for itself
        uint16_t port = 0;                  // the port the registrant listens on
        uint64_t expires_ms = 0;
    };
    // True or false when settled; nothing when `slow` was filled in for the pool.
    std::optional<bool> PasswordMatches(const std::string& name, Account& account,
                                        std::string_view password, const SlowResult* done,
                                        SlowCheck& slow);

    Accounts& accounts_;
    const PasswordHasher& hasher_;
    RegistryLimits limits_;
    bool defer_argon_;
    std::unordered_map<std::string, Registration> live_;
};

}  // namespace voxserver
