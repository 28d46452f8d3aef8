// `ReceiveDatagram` with Winsock 1.1 recvfrom.
#include <winsock.h>

#include "common/udp_receive.h"

bool ReportUnreachablePorts(net::UdpSocket& socket) {
    // Winsock reports them unasked.
    return socket.IsOpen();
}

UdpRead ReadDatagram(net::UdpSocket& socket, size_t max_bytes) {
    UdpRead read;
    if (!socket.IsOpen() || max_bytes == 0)
        return read;
    std::string buffer(max_bytes, '\0');
    sockaddr_in from{};
    int from_length = sizeof from;
    const int n = recvfrom(static_cast<SOCKET>(socket.HandleNumber()), buffer.data(),
                           static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from),
                           &from_length);
    bool unreachable = false;
    if (n == SOCKET_ERROR) {
        // A longer datagram fills the buffer and reports WSAEMSGSIZE: its first bytes count.
        // 10054 (10061 under Wine) is a host answering "port unreachable" to an earlier send,
        // naming the address it went to. Everything else (would-block) is nothing received.
        const int error = WSAGetLastError();
        unreachable = error == WSAECONNRESET || error == WSAECONNREFUSED;
        if (unreachable)
            buffer.clear();
        else if (error != WSAEMSGSIZE)
            return read;
    } else if (n <= 0) {
        return read;
    } else {
        buffer.resize(static_cast<size_t>(n));
    }
    if (from.sin_family != AF_INET)
        return read;
    const char* dotted = inet_ntoa(from.sin_addr);
    if (!dotted)
        return read;
    read.status = unreachable ? UdpReadStatus::kPortUnreachable : UdpReadStatus::kDatagram;
    read.datagram = ReceivedDatagram{std::move(buffer), dotted, ntohs(from.sin_port)};
    return read;
}

std::optional<ReceivedDatagram> ReceiveDatagram(net::UdpSocket& socket, size_t max_bytes) {
    UdpRead read = ReadDatagram(socket, max_bytes);
    if (read.status != UdpReadStatus::kDatagram)
        return std::nullopt;
    return std::move(read.datagram);
}
