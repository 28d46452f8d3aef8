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

// What one read of an unconnected socket found.
enum class UdpReadStatus {
    kNothing,          // nothing waiting, an empty datagram, a closed socket, any other error
    kDatagram,         // `datagram` holds the bytes and their source
    kPortUnreachable,  // the host at `datagram`'s source address and port answered an earlier
                       // datagram with "port unreachable"; no bytes
};
struct UdpRead {
    UdpReadStatus status = UdpReadStatus::kNothing;
    ReceivedDatagram datagram;
};

// Makes port-unreachable answers reach `ReadDatagram` on an unconnected socket. Winsock reports
// them by itself (10054, 10061 under Wine); Linux only with IP_RECVERR. Such a socket shows an
// answer waiting as `Readiness::error` rather than `readable` on Linux.
bool ReportUnreachablePorts(net::UdpSocket& socket);

// `ReceiveDatagram`, telling a port-unreachable answer apart from nothing received.
UdpRead ReadDatagram(net::UdpSocket& socket, size_t max_bytes);
