// Password hashes for claimed names: Argon2id strings from libsodium for the accounts file, and
// a fast keyed tag that lets a renewal with an already-checked password skip Argon2id.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voxserver {

// Argon2id cost of new hashes. Checking an existing hash uses the cost written in it.
struct HashCost {
    uint64_t ops = 0;   // passes; 0 = libsodium's interactive limit
    size_t memory = 0;  // bytes; 0 = libsodium's interactive limit
};

// The smallest cost libsodium accepts, for tests and the load generator only.
HashCost FastestHashCost();

using PasswordTag = std::array<uint8_t, 32>;

class PasswordHasher {
  public:
    // Starts libsodium and draws this run's random tag key. `ready()` is false when libsodium
    // cannot start; nothing may then be hashed.
    explicit PasswordHasher(HashCost cost);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    bool ready() const { return ready_; }

    // A salted Argon2id string ("$argon2id$v=19$m=...") of `password`; nothing when libsodium
    // fails (out of memory).
    std::optional<std::string> Hash(std::string_view password) const;

    // True when `password` matches an Argon2id string made by Hash (here or in an earlier run).
    bool Verify(const std::string& hash, std::string_view password) const;

    // How many times Hash and Verify have run Argon2id.
    uint64_t slow_runs() const { return slow_runs_.load(); }

    // The memory one new hash takes, in bytes.
    size_t memory() const { return memory_; }

    // A keyed BLAKE2b tag of name and password under this run's key: equal tags mean the same
    // pair, and the key never leaves memory, so a tag is no use outside this run.
    PasswordTag Tag(std::string_view name, std::string_view password) const;

    // Compares two tags in constant time.
    static bool SameTag(const PasswordTag& a, const PasswordTag& b);

    // True for text that looks like an Argon2id string this program can check.
    static bool LooksLikeHash(std::string_view text);

  private:
    bool ready_ = false;
    mutable std::atomic<uint64_t> slow_runs_{0};
    uint64_t ops_ = 0;
    size_t memory_ = 0;
    std::array<uint8_t, 32> key_{};
};

}  // namespace voxserver
