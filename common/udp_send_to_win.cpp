// `SendDatagramTo` with Winsock 1.1 sendto.
#include <winsock.h>

#include "common/udp_send_to.h"

int SendDatagramTo(net::UdpSocket& socket, const std::string& address, uint16_t port,
                   std::string_view data) {
    if (!socket.IsOpen() || !net::IsDottedIPv4(address))
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = inet_addr(address.c_str());
    return net::detail::SendOutWouldBlock(socket.HandleNumber(), [&] {
        const int n =
            sendto(static_cast<SOCKET>(socket.HandleNumber()), data.data(),
                   static_cast<int>(data.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        // Winsock signals failure with SOCKET_ERROR rather than a negative count, so it is mapped
        // to the -1 the POSIX version returns.
        return n == SOCKET_ERROR ? -1 : n;
    });
}
