// A peer's IPv4 address and UDP port, as the voice protocol compares and carries them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voxling {

struct PeerAddress {
    std::array<uint8_t, 4> ip{};  // in wire order: ip[0] is the first number of the dotted form
    uint16_t port = 0;            // host order; 0 in a send means "every active party"

    bool operator==(const PeerAddress&) const = default;

    bool IsZero() const { return ip == std::array<uint8_t, 4>{} && port == 0; }

    // "a.b.c.d" without the port.
    std::string Dotted() const;

    // Parses a dotted IPv4 address; nothing for any other text.
    static std::optional<PeerAddress> FromDotted(std::string_view dotted, uint16_t port);
};

}  // namespace voxling
