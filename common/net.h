// A thin RAII wrapper over IPv4 sockets; the build links net_win.cpp (Winsock 1.1) or
// net_posix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// What a zero-timeout select found on a socket.
struct Readiness {
    bool readable = false;
    bool writable = false;
    bool error = false;
};

// A UDP socket. Closed when constructed; closed again by the destructor.
class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Creates the socket and makes it non-blocking (FIONBIO). A socket already open is closed
    // first. False when no socket could be made.
    bool Open();

    // Binds to any local address; port 0 lets the system choose.
    bool Bind(uint16_t port);

    // The port the socket is bound to; 0 when it is not bound or not open.
    uint16_t BoundPort() const;

    // Fixes the target of Send. `address` is a dotted IPv4 address.
    bool Connect(const std::string& address, uint16_t port);

    // A select that does not wait. A closed socket is reported as nothing at all.
    Readiness Poll() const;

    // Sends the whole datagram in one call; the bytes taken, or -1.
    int Send(std::string_view data);

    // One datagram, cut to `max_bytes`, when one is waiting. Nothing waiting, a closed socket and
    // every error (a connected socket whose target port is closed, among them) give empty.
    std::string Receive(size_t max_bytes);

    // The handle as a number for status texts; -1 when closed.
    int64_t HandleNumber() const;

    bool IsOpen() const { return handle_ != kClosed; }
    void Close();

private:
    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed;
};

// A blocking TCP socket for short HTTP exchanges.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Creates the socket; a socket already open is closed first.
    bool Open();

    // Connects to a dotted IPv4 address; false when refused or not done within `timeout_ms`.
    // The socket stays blocking afterwards.
    bool Connect(const std::string& address, uint16_t port, uint32_t timeout_ms);

    // Sends every byte, in as many calls as it takes.
    bool SendAll(std::string_view data);

    // Up to `max_bytes` (blocking until something arrives); empty when the peer has closed the
    // connection or on any error.
    std::string Receive(size_t max_bytes);

    // True when a Receive would not block within `timeout_ms`: data, a closed connection or an
    // error. Zero asks without waiting.
    bool ReadableWithin(uint32_t timeout_ms) const;

    int64_t HandleNumber() const;
    bool IsOpen() const { return handle_ != kClosed; }

    // Shuts the connection down both ways, then closes it.
    void ShutdownAndClose();
    void Close();

private:
    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed;
};

// Starts the socket library once per process (WSAStartup 0x0101 on Windows); later calls return
// the first result. Opening a socket and every look-up call it themselves, so a caller that
// forgot cannot get WSANOTINITIALISED.
bool NetStartup();

// True for four decimal numbers of 0-255 joined by dots, nothing else.
bool IsDottedIPv4(std::string_view text);

// The first IPv4 address of a host name in dotted form, or empty. A dotted address is returned
// as it is, without a look-up.
std::string ResolveIPv4(const std::string& host);

// The host name of a dotted address, or empty when the text is not a dotted address or nothing
// is found.
std::string ReverseLookup(const std::string& address);

// The first IPv4 address of this computer's own host name, or empty.
std::string LocalAddress();

// Platform halves behind the functions above; callers use those instead.
namespace detail {
std::string LookupFirstIPv4(const std::string& host);
std::string LookupNameOf(const std::string& dotted);
std::string OwnHostName();
void CloseSocket(intptr_t handle);
}  // namespace detail

}  // namespace net
