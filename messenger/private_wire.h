// Private messages on the wire: an ordinary datagram (header, to the same ports) whose payload is
// a short visible text, a NUL, "QBP1", a kind byte and a body. Offers carry the sender's X25519
// public key; messages, echoes and stops are sealed with AES-256-GCM under a key that only the
// two copies can derive, the whole datagram before the sealed part bound as associated data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace private_wire {

inline constexpr std::string_view kMagic = "QBP1";
inline constexpr size_t kKeyIdSize = 8;
inline constexpr size_t kCounterSize = 8;

enum class Kind : char {
    kOffer = 'O',
    kMessage = 'M',
    kEcho = 'E',
    kStop = 'S',
};

// The first 8 bytes of SHA-256 of a public key: how a sealed datagram names its sender's key.
std::string KeyId(std::string_view public_key);

// The key two copies share: HKDF-SHA256 (no salt) of their X25519 secret, with the info text
// and both public keys, the lower one first. Nothing when the agreement fails.
std::optional<std::string> SessionKey(std::string_view our_secret, std::string_view our_public,
                                      std::string_view their_public);

// Six groups of five digits, the same on both sides.
std::string SafetyNumber(std::string_view one_public, std::string_view other_public);

// The visible text before the NUL; `name_field` trimmed, brackets included.
std::string VisibleText(Kind kind, std::string_view name_field);

// A datagram's private part, found by the first NUL at or after the payload's start that is
// followed by "QBP1".
struct PrivatePart {
    char kind = 0;           // the byte after the magic (any value; see Valid kinds above)
    std::string_view body;   // everything after the kind byte
    size_t sealed_from = 0;  // offset of the sealed bytes in the datagram (sealed kinds)
};
// Nothing for an ordinary datagram.
std::optional<PrivatePart> FindPrivatePart(std::string_view datagram);

// The public key an offer carries; nothing when the body is not exactly one key.
std::optional<std::string> OfferedKey(const PrivatePart& part);

// The key id of a sealed datagram; nothing when the body is too short to be one (or an offer).
std::optional<std::string> SealedKeyId(const PrivatePart& part);

// header + visible text + NUL + magic + 'O' + our public key.
std::string BuildOffer(std::string_view header, std::string_view name_field,
                       std::string_view public_key);

// A sealed message, echo or stop: header + visible text + NUL + magic + kind + key id + nonce +
// AES-256-GCM(counter big-endian + payload). The payload is cut so that the whole fits
// kMaxDatagram. Nothing when sealing fails (a key or nonce of the wrong size).
std::optional<std::string> BuildSealed(Kind kind, std::string_view header,
                                       std::string_view name_field, std::string_view key_id,
                                       std::string_view key, std::string_view nonce,
                                       uint64_t counter, std::string_view payload);

struct Opened {
    uint64_t counter = 0;
    std::string payload;
};
// The counter and payload of a sealed datagram under `key`; nothing when it does not open.
std::optional<Opened> OpenSealed(std::string_view datagram, const PrivatePart& part,
                                 std::string_view key);

}  // namespace private_wire
