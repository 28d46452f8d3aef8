// The address at the other end of a connected TCP socket; tcp_peer_posix.cpp is its POSIX half.
#pragma once

#include <string>

#include "common/net.h"

namespace voxserver {

// The dotted IPv4 address of the connected peer, or empty when it cannot be told.
std::string TcpPeerAddress(const net::TcpSocket& socket);

}  // namespace voxserver
