// `ReceiveDatagram` with Winsock 1.1 recvfrom.
#include <winsock.h>

#include "common/udp_receive.h"

std::optional<ReceivedDatagram> ReceiveDatagram(net::UdpSocket& socket, size_t max_bytes) {
    if (!socket.IsOpen() || max_bytes == 0)
        return std::nullopt;
    std::string buffer(max_bytes, '\0');
    sockaddr_in from{};
    int from_length = sizeof from;
    const int n = recvfrom(static_cast<SOCKET>(socket.HandleNumber()), buffer.data(),
                           static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from),
                           &from_length);
    if (n == SOCKET_ERROR) {
        // A longer datagram fills the buffer and reports WSAEMSGSIZE: its first bytes count.
        // Everything else (would-block, a reset from an earlier send) is nothing received.
        if (WSAGetLastError() != WSAEMSGSIZE)
            return std::nullopt;
    } else if (n <= 0) {
        return std::nullopt;
    } else {
        buffer.resize(static_cast<size_t>(n));
    }
    if (from.sin_family != AF_INET)
        return std::nullopt;
    const char* dotted = inet_ntoa(from.sin_addr);
    if (!dotted)
        return std::nullopt;
    return ReceivedDatagram{std::move(buffer), dotted, ntohs(from.sin_port)};
}
