// The cryptography of private messages behind one small interface: X25519 key agreement,
// SHA-256, HMAC-SHA256 and HKDF-SHA256, and AES-256-GCM, all from libgcrypt (the same library
// natively and in the programs), and random bytes from the platform (crypto_random_win.cpp,
// crypto_random_posix.cpp). Keys, digests and texts are byte strings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crypto {

inline constexpr size_t kX25519KeySize = 32;
inline constexpr size_t kSha256Size = 32;
inline constexpr size_t kAesKeySize = 32;
inline constexpr size_t kGcmNonceSize = 12;
inline constexpr size_t kGcmTagSize = 16;

// Starts the library once; false when it cannot be used (every call below then fails).
bool Startup();

// `size` bytes from the system's random source; nothing when it fails.
std::optional<std::string> RandomBytes(size_t size);

// RFC 7748 X25519: the public key of a 32-byte secret key.
std::optional<std::string> X25519PublicKey(std::string_view secret_key);
// The shared secret of our secret key and their public key; nothing for keys of the wrong size
// or a public key that gives the all-zero secret (a point of small order).
std::optional<std::string> X25519SharedSecret(std::string_view secret_key,
                                              std::string_view their_public_key);

std::string Sha256(std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);
// RFC 5869 with SHA-256; an empty salt is HashLen zero bytes. `length` at most 255 * 32.
std::string HkdfSha256(std::string_view input_key, std::string_view salt, std::string_view info,
                       size_t length);

// AES-256-GCM with a 12-byte nonce: the ciphertext followed by the 16-byte tag.
std::optional<std::string> SealAesGcm(std::string_view key, std::string_view nonce,
                                      std::string_view associated, std::string_view plain);
// The plain text of a sealed text, or nothing when it does not open (another key, nonce or
// associated data, or a changed byte).
std::optional<std::string> OpenAesGcm(std::string_view key, std::string_view nonce,
                                      std::string_view associated, std::string_view sealed);

}  // namespace crypto
