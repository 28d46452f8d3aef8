// `SendDatagramTo` with sendto on a POSIX socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "common/udp_send_to.h"

// The 8-byte `data` never passes through here whole as a string: `sendto` is handed its pointer
// and size, so embedded NULs go out too.
int SendDatagramTo(net::UdpSocket& socket, const std::string& address, uint16_t port,
                   std::string_view data) {
    if (!socket.IsOpen())
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // `htons` puts the port in network byte order; port 8000 (0x1F40) is stored as the bytes 1F
    // then 40.
    to.sin_port = htons(port);
    // `inet_pton` gives 1 only for a valid dotted address, 0 for bad text and -1 for a bad family,
    // so anything but 1 sends nothing.
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return -1;
    return net::detail::SendOutWouldBlock(socket.HandleNumber(), [&] {
        const ssize_t n = sendto(static_cast<int>(socket.HandleNumber()), data.data(),
                                 data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        // `sendto` reports an error as a negative count; any other count fits an int for one
        // datagram.
        return n < 0 ? -1 : static_cast<int>(n);
    });
}
