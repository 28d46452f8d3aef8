// `ReceiveDatagram` with recvfrom on a POSIX socket; port-unreachable answers from the socket's
// error queue (Linux IP_RECVERR).
#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "common/udp_receive.h"

namespace {

// Reports of other kinds (a host unreachable, a too-big datagram) are passed over; a socket
// holds only a few of them, so a handful of tries empties its queue.
constexpr int kErrorQueueTries = 8;

std::optional<ReceivedDatagram> FromAddress(const sockaddr_in& from, std::string bytes) {
    if (from.sin_family != AF_INET)
        return std::nullopt;
    char dotted[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof dotted))
        return std::nullopt;
    return ReceivedDatagram{std::move(bytes), dotted, ntohs(from.sin_port)};
}

// The address an earlier datagram went to when its host answered "port unreachable".
std::optional<ReceivedDatagram> TakeUnreachable(int fd) {
    for (int i = 0; i < kErrorQueueTries; ++i) {
        char payload[64];
        alignas(cmsghdr) char control[256];
        sockaddr_in target{};
        iovec io{payload, sizeof payload};
        msghdr m{};
        m.msg_name = &target;
        m.msg_namelen = sizeof target;
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        if (recvmsg(fd, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return std::nullopt;
        for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err e;
            std::memcpy(&e, CMSG_DATA(c), sizeof e);
            if (e.ee_origin == SO_EE_ORIGIN_ICMP && e.ee_errno == ECONNREFUSED)
                return FromAddress(target, {});
        }
    }
    return std::nullopt;
}

}  // namespace

bool ReportUnreachablePorts(net::UdpSocket& socket) {
    if (!socket.IsOpen())
        return false;
    int on = 1;
    return setsockopt(static_cast<int>(socket.HandleNumber()), IPPROTO_IP, IP_RECVERR, &on,
                      sizeof on) == 0;
}

UdpRead ReadDatagram(net::UdpSocket& socket, size_t max_bytes) {
    UdpRead read;
    if (!socket.IsOpen() || max_bytes == 0)
        return read;
    const int fd = static_cast<int>(socket.HandleNumber());
    // Answers first: reading one also clears the error a plain read would fail with.
    if (auto target = TakeUnreachable(fd)) {
        read.status = UdpReadStatus::kPortUnreachable;
        read.datagram = std::move(*target);
        return read;
    }
    std::string buffer(max_bytes, '\0');
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    // A longer datagram is cut to the buffer; the rest of it is dropped, as on Windows.
    const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr*>(&from), &from_length);
    if (n < 0 && errno == ECONNREFUSED) {
        // An answer that came between the two calls.
        if (auto target = TakeUnreachable(fd)) {
            read.status = UdpReadStatus::kPortUnreachable;
            read.datagram = std::move(*target);
        }
        return read;
    }
    if (n <= 0)
        return read;
    buffer.resize(static_cast<size_t>(n));
    if (auto datagram = FromAddress(from, std::move(buffer))) {
        read.status = UdpReadStatus::kDatagram;
        read.datagram = std::move(*datagram);
    }
    return read;
}

std::optional<ReceivedDatagram> ReceiveDatagram(net::UdpSocket& socket, size_t max_bytes) {
    UdpRead read = ReadDatagram(socket, max_bytes);
    if (read.status != UdpReadStatus::kDatagram)
        return std::nullopt;
    return std::move(read.datagram);
}
