// `TcpPeerAddress` with getpeername.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "voxserver/tcp_peer.h"

namespace voxserver {

std::string TcpPeerAddress(const net::TcpSocket& socket) {
    if (!socket.IsOpen())
        return {};
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // A peer of another family gives empty: only an AF_INET peer fits `peer` and has a dotted IPv4
    // form.
    if (getpeername(static_cast<int>(socket.HandleNumber()), reinterpret_cast<sockaddr*>(&peer),
                    &length) != 0 ||
        peer.sin_family != AF_INET)
        return {};
    char dotted[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted))
        return {};
    return dotted;
}

}  // namespace voxserver
