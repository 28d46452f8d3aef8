// One datagram together with the address it really came from, for receivers that must not take
// a datagram's own claims about its sender on trust.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/net.h"

struct ReceivedDatagram {
    std::string bytes;           // cut to the reader's `max_bytes`
    std::string source_address;  // dotted IPv4
    uint16_t source_port = 0;
};

// One waiting datagram from `socket`, cut to `max_bytes` (its first bytes count). Nothing when
// none is waiting, the socket is closed, or on any error, as `UdpSocket::Receive`. An empty
// datagram is reported as nothing too: callers have nothing to handle in it.
std::optional<ReceivedDatagram> ReceiveDatagram(net::UdpSocket& socket, size_t max_bytes);
