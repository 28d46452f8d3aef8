// Private messages on the wire: finding, building and opening the private part of a datagram.
#include "messenger/private_wire.h"

#include <cstdio>

#include "common/crypto.h"
#include "messenger/datagram.h"

namespace private_wire {

namespace {

constexpr std::string_view kKeyInfo = "quibbly private messages v1";
constexpr std::string_view kSafetyInfo = "quibbly safety number v1";
constexpr std::string_view kOfferedText = " [private messages offered]";
constexpr std::string_view kMessageText = " [private message]";
constexpr std::string_view kEchoText = " [private echo]";
constexpr std::string_view kStoppedText = " [private messages stopped]";
constexpr size_t kSafetyGroups = 6;
constexpr size_t kSafetyGroupBytes = 5;
constexpr uint64_t kSafetyGroupModulus = 100000;
// NUL, magic and kind byte.
constexpr size_t kMarkerSize = 1 + kMagic.size() + 1;
// key id, nonce, counter and tag: the least a sealed body holds.
constexpr size_t kSealedOverhead =
    kKeyIdSize + crypto::kGcmNonceSize + kCounterSize + crypto::kGcmTagSize;

// The two public keys, the lower (bytewise) first.
std::string Ordered(std::string_view one, std::string_view other) {
    // Putting the bytewise-lower key first makes both copies build the same string, whichever key
    // each calls its own.
    return one < other ? std::string(one) + std::string(other)
                       : std::string(other) + std::string(one);
}

// Writes the value's lowest byte last. For example, 1 becomes kCounterSize − 1 zero bytes followed
// by 0x01.
std::string BigEndian(uint64_t value) {
    std::string bytes(kCounterSize, '\0');
    for (size_t i = 0; i < kCounterSize; ++i)
        bytes[kCounterSize - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// Takes a view of any length. With more than eight bytes the earliest bytes are shifted out of the
// result. The five-byte groups of SafetyNumber give values below 2^40.
uint64_t FromBigEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

// Offers are left out: only these kinds carry a key id, nonce, counter and tag.
bool IsSealedKind(char kind) {
    return kind == static_cast<char>(Kind::kMessage) || kind == static_cast<char>(Kind::kEcho) ||
           kind == static_cast<char>(Kind::kStop);
}

}  // namespace

// Two keys with the same first bytes of their digest get the same id. FindKeyId on the other side
// then picks one of them.
std::string KeyId(std::string_view public_key) {
    return crypto::Sha256(public_key).substr(0, kKeyIdSize);
}

// The shared secret comes from X25519. If that agreement fails, there is no session key.
std::optional<std::string> SessionKey(std::string_view our_secret, std::string_view our_public,
                                      std::string_view their_public) {
    const std::optional<std::string> shared = crypto::X25519SharedSecret(our_secret, their_public);
    if (!shared)
        return std::nullopt;
    // Both sides pass the same info text, because Ordered does not depend on which key is ours.
    // kKeyInfo keeps this derivation apart from the safety-number digest, which kSafetyInfo
    // prefixes.
    return crypto::HkdfSha256(*shared, {},
                              std::string(kKeyInfo) + Ordered(our_public, their_public),
                              crypto::kAesKeySize);
}

std::string SafetyNumber(std::string_view one_public, std::string_view other_public) {
    const std::string digest =
        crypto::Sha256(std::string(kSafetyInfo) + Ordered(one_public, other_public));
    std::string number;
    // Each group reads its own five digest bytes. For example, group 2 reads bytes 10 to 14. Six
    // groups use 30 bytes of the 32-byte digest.
    for (size_t group = 0; group < kSafetyGroups; ++group) {
        const uint64_t value = FromBigEndian(std::string_view(digest).substr(
                                   group * kSafetyGroupBytes, kSafetyGroupBytes)) %
                               kSafetyGroupModulus;
        char digits[8];
        // The value is below kSafetyGroupModulus, so it always fits in five digits. Zero padding
        // keeps each group five wide, so 42 prints as "00042".
        std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(value));
        if (!number.empty())
            number += ' ';
        number += digits;
    }
    return number;
}

// The name field is used as given, after one space. An echo carries no name.
std::string VisibleText(Kind kind, std::string_view name_field) {
    const std::string name = " " + std::string(name_field);
    switch (kind) {
        case Kind::kOffer:
            return name + std::string(kOfferedText);
        case Kind::kMessage:
            return name + std::string(kMessageText);
        case Kind::kEcho:
            return std::string(kEchoText);
        case Kind::kStop:
            return name + std::string(kStoppedText);
    }
    // Reached only for a value outside the four enumerators. The visible text is then empty.
    return {};
}

// The search starts at kHeaderSize, so header bytes are never taken for the marker. Only the first
// NUL followed by the magic counts.
std::optional<PrivatePart> FindPrivatePart(std::string_view datagram) {
    const std::string marker = std::string(1, '\0') + std::string(kMagic);
    if (datagram.size() < kHeaderSize)
        return std::nullopt;
    const size_t at = datagram.find(marker, kHeaderSize);
    // Needs at least the kind byte after the magic. The body may be empty.
    if (at == std::string_view::npos || at + kMarkerSize > datagram.size())
        return std::nullopt;
    PrivatePart part;
    part.kind = datagram[at + marker.size()];
    part.body = datagram.substr(at + kMarkerSize);
    // Computed for every kind and every body length, so it can point past the datagram's end.
    // OpenSealed checks it before use.
    part.sealed_from = at + kMarkerSize + kKeyIdSize + crypto::kGcmNonceSize;
    return part;
}

std::optional<std::string> OfferedKey(const PrivatePart& part) {
    // The body must be exactly one X25519 key. A longer or shorter body is not treated as an
    // offer.
    if (part.kind != static_cast<char>(Kind::kOffer) || part.body.size() != crypto::kX25519KeySize)
        return std::nullopt;
    return std::string(part.body);
}

std::optional<std::string> SealedKeyId(const PrivatePart& part) {
    // The length floor means a sealed body can always be split into key id, nonce, counter and
    // tag.
    if (!IsSealedKind(part.kind) || part.body.size() < kSealedOverhead)
        return std::nullopt;
    // A stop carries nothing but its counter.
    if (part.kind == static_cast<char>(Kind::kStop) && part.body.size() != kSealedOverhead)
        return std::nullopt;
    return std::string(part.body.substr(0, kKeyIdSize));
}

std::string BuildOffer(std::string_view header, std::string_view name_field,
                       std::string_view public_key) {
    return std::string(header) + VisibleText(Kind::kOffer, name_field) + '\0' +
           std::string(kMagic) + static_cast<char>(Kind::kOffer) + std::string(public_key);
}

std::optional<std::string> BuildSealed(Kind kind, std::string_view header,
                                       std::string_view name_field, std::string_view key_id,
                                       std::string_view key, std::string_view nonce,
                                       uint64_t counter, std::string_view payload) {
    // Only the key id's size is checked here. The sizes of the key and nonce are left to
    // SealAesGcm.
    if (!IsSealedKind(static_cast<char>(kind)) || key_id.size() != kKeyIdSize)
        return std::nullopt;
    const std::string associated = std::string(header) + VisibleText(kind, name_field) + '\0' +
                                   std::string(kMagic) + static_cast<char>(kind) +
                                   std::string(key_id) + std::string(nonce);
    // fixed is what the datagram holds besides the payload. The payload is cut to kMaxDatagram −
    // fixed bytes, so the whole datagram stays within kMaxDatagram.
    const size_t fixed = associated.size() + kCounterSize + crypto::kGcmTagSize;
    if (fixed > kMaxDatagram)
        return std::nullopt;
    const std::string_view fitting = payload.substr(0, kMaxDatagram - fixed);
    const std::optional<std::string> sealed =
        crypto::SealAesGcm(key, nonce, associated, BigEndian(counter) + std::string(fitting));
    if (!sealed)
        return std::nullopt;
    // The associated bytes travel in clear in front of the sealed part, so the receiver can
    // rebuild them as they were sent.
    return associated + *sealed;
}

std::optional<Opened> OpenSealed(std::string_view datagram, const PrivatePart& part,
                                 std::string_view key) {
    // SealedKeyId holds only for sealed kinds with a long enough body, so the bytes from
    // sealed_from on can hold the counter and tag.
    if (!SealedKeyId(part) || part.sealed_from > datagram.size())
        return std::nullopt;
    // Header, visible text, marker, key id and nonce are all authenticated. A change to any of
    // them makes OpenAesGcm fail.
    const std::string_view associated = datagram.substr(0, part.sealed_from);
    // The nonce is the last kGcmNonceSize bytes before the sealed part, matching where BuildSealed
    // put it.
    const std::string_view nonce =
        associated.substr(associated.size() - crypto::kGcmNonceSize, crypto::kGcmNonceSize);
    const std::optional<std::string> plain =
        crypto::OpenAesGcm(key, nonce, associated, datagram.substr(part.sealed_from));
    // A plaintext without a full counter is rejected, even when it authenticates.
    if (!plain || plain->size() < kCounterSize)
        return std::nullopt;
    Opened opened;
    opened.counter = FromBigEndian(std::string_view(*plain).substr(0, kCounterSize));
    opened.payload = plain->substr(kCounterSize);
    return opened;
}

}  // namespace private_wire
