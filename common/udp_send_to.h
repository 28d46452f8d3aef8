// Sending one datagram to a chosen address from an unconnected UDP socket, for programs whose one
// socket talks to many peers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/net.h"

// Sends `data` to the dotted IPv4 `address` and `port` in one call; the bytes taken, or -1
// (closed socket, bad address, or any error).
int SendDatagramTo(net::UdpSocket& socket, const std::string& address, uint16_t port,
                   std::string_view data);
