// Dotted forms of a peer's address.
#include "voxling/peer_address.h"

#include "common/net.h"

namespace voxling {

std::string PeerAddress::Dotted() const {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

std::optional<PeerAddress> PeerAddress::FromDotted(std::string_view dotted, uint16_t port) {
    // The parse below only does digit arithmetic and splits at dots, so it relies on this check to
    // refuse any other text.
    if (!net::IsDottedIPv4(dotted))
        return std::nullopt;
    PeerAddress address;
    address.port = port;
    size_t part = 0;
    int value = 0;
    for (const char c : dotted) {
        if (c == '.') {
            address.ip[part++] = static_cast<uint8_t>(value);
            value = 0;
        } else {
            // Digits build the number left to right: "10" gives 1, then 10.
            value = value * 10 + (c - '0');
        }
    }
    // The last number has no dot after it, so it is stored after the loop.
    address.ip[part] = static_cast<uint8_t>(value);
    return address;
}

}  // namespace voxling
