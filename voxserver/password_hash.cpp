// Argon2id hashing and keyed tags over libsodium.
#include "voxserver/password_hash.h"

#include <sodium.h>

namespace voxserver {

HashCost FastestHashCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

// A zero field in `cost` falls back to libsodium's interactive limit. The tag key is drawn only
// when sodium_init succeeds; it returns 1 when already started, so `>= 0` accepts both.
PasswordHasher::PasswordHasher(HashCost cost)
    : ops_(cost.ops != 0 ? cost.ops : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      memory_(cost.memory != 0 ? cost.memory : crypto_pwhash_MEMLIMIT_INTERACTIVE) {
    ready_ = sodium_init() >= 0;
    if (ready_)
        randombytes_buf(key_.data(), key_.size());
}

PasswordHasher::~PasswordHasher() {
    sodium_memzero(key_.data(), key_.size());
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) const {
    if (!ready_)
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES] = {};
    // Counted before the call, so a failed hash still counts as a run.
    ++slow_runs_;
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops_, memory_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

// Text that fails LooksLikeHash is rejected before Argon2id runs and is not counted in slow_runs_.
bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    if (!ready_ || !LooksLikeHash(hash))
        return false;
    ++slow_runs_;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

PasswordTag PasswordHasher::Tag(std::string_view name, std::string_view password) const {
    // The name's length goes first so that ("ab", "c") and ("a", "bc") never share a tag.
    const uint64_t length = name.size();
    // The length goes in as 8 little-endian bytes, e.g. a 3-byte name gives 03 00 00 00 00 00 00
    // 00.
    uint8_t length_bytes[8];
    for (int i = 0; i < 8; ++i)
        length_bytes[i] = static_cast<uint8_t>(length >> (8 * i));
    crypto_generichash_state state;
    // The output length is the full 32 bytes of PasswordTag.
    crypto_generichash_init(&state, key_.data(), key_.size(), sizeof(PasswordTag));
    crypto_generichash_update(&state, length_bytes, sizeof length_bytes);
    crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>(name.data()), name.size());
    crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>(password.data()),
                              password.size());
    PasswordTag tag{};
    crypto_generichash_final(&state, tag.data(), tag.size());
    return tag;
}

bool PasswordHasher::SameTag(const PasswordTag& a, const PasswordTag& b) {
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Accepts only text longer than the Argon2id prefix and shorter than libsodium's string buffer,
// starting with that prefix and made only of printable ASCII without spaces.
bool PasswordHasher::LooksLikeHash(std::string_view text) {
    constexpr std::string_view kPrefix = crypto_pwhash_argon2id_STRPREFIX;
    if (text.size() <= kPrefix.size() || text.size() >= crypto_pwhash_STRBYTES ||
        text.substr(0, kPrefix.size()) != kPrefix)
        return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    }
    return true;
}

}  // namespace voxserver
