// `ReceiveDatagram` with recvfrom on a POSIX socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "common/udp_receive.h"

std::optional<ReceivedDatagram> ReceiveDatagram(net::UdpSocket& socket, size_t max_bytes) {
    if (!socket.IsOpen() || max_bytes == 0)
        return std::nullopt;
    std::string buffer(max_bytes, '\0');
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    // A longer datagram is cut to the buffer; the rest of it is dropped, as on Windows.
    const ssize_t n = recvfrom(static_cast<int>(socket.HandleNumber()), buffer.data(),
                               buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (n <= 0 || from.sin_family != AF_INET)
        return std::nullopt;
    buffer.resize(static_cast<size_t>(n));
    char dotted[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof dotted))
        return std::nullopt;
    return ReceivedDatagram{std::move(buffer), dotted, ntohs(from.sin_port)};
}
