// `TcpPeerAddress` with Winsock's getpeername, for a Windows console build of the server.
#include <winsock.h>

#include "voxserver/tcp_peer.h"

namespace voxserver {

std::string TcpPeerAddress(const net::TcpSocket& socket) {
    if (!socket.IsOpen())
        return {};
    sockaddr_in peer{};
    int length = sizeof peer;
    if (getpeername(static_cast<SOCKET>(socket.HandleNumber()), reinterpret_cast<sockaddr*>(&peer),
                    &length) != 0 ||
        peer.sin_family != AF_INET)
        return {};
    // inet_ntoa's buffer is per thread in Winsock; copied at once.
    const char* dotted = inet_ntoa(peer.sin_addr);
    return dotted ? std::string(dotted) : std::string();
}

}  // namespace voxserver
