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

struct RegisterOutcome {
    RegisterResult result = RegisterResult::kSyntaxError;
    bool claimed = false;  // the name was new and is now claimed
};

class Registry {
  public:
    Registry(Accounts& accounts, const PasswordHasher& hasher, RegistryLimits limits)
        : accounts_(accounts), hasher_(hasher), limits_(limits) {}

    // A Register datagram (already read) from `source`. The first registration of a name claims
    // it with its password; later ones must bring the same password.
    RegisterOutcome Register(const voxling::RegisterDatagram& request,
                             const voxling::PeerAddress& source, uint64_t now_ms);

    // Where `name` can be reached for an asker at `asker_ip`: the address its registration came
    // from and its registered port, or, when the asker comes from that same public address
    // (both behind one router), the local address the registration carried. Nothing when the
    // name is not registered or its registration has expired.
    std::optional<voxling::PeerAddress> Lookup(const std::string& name,
                                               const std::array<uint8_t, 4>& asker_ip,
                                               uint64_t now_ms);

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
    bool PasswordMatches(const std::string& name, Account& account, std::string_view password);

    Accounts& accounts_;
    const PasswordHasher& hasher_;
    RegistryLimits limits_;
    std::unordered_map<std::string, Registration> live_;
};

}  // namespace voxserver
