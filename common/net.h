// A thin RAII wrapper over IPv4 sockets; the build links net_win.cpp (Winsock 1.1) or
// net_posix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace net {

// Called between the slices of a long wait, so that the waiting thread goes on with other work:
// on a window thread, its window's messages.
using Breathe = std::function<void()>;
// How long a wait with a Breathe runs without calling it.
inline constexpr uint32_t kBreathSliceMs = 50;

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

    // Lets further sockets bind the same port (SO_REUSEPORT) so that the system spreads the
    // datagrams over them, one reader thread each; call it before Bind on every one of them.
    // False where the system has no such option (Windows).
    bool ShareBoundPort();

    // Asks for a receive buffer of `bytes` (SO_RCVBUF) so that bursts wait in the system while
    // the reader is busy; the system may grant another size. False when refused.
    bool SetReceiveBuffer(int bytes);

    // The port the socket is bound to; 0 when it is not bound or not open.
    uint16_t BoundPort() const;

    // Fixes the target of Send. `address` is a dotted IPv4 address.
    bool Connect(const std::string& address, uint16_t port);

    // A select that does not wait. A closed socket is reported as nothing at all.
    Readiness Poll() const;

    // Waits up to `timeout_ms` until a datagram (or an error report) is waiting: what was found
    // then, writability not asked. A closed socket is reported as nothing at once.
    Readiness WaitReadable(uint32_t timeout_ms) const;

    // Sends the whole datagram in one call; the bytes taken, or -1.
    int Send(std::string_view data);

    // One datagram, cut to `max_bytes`, when one is waiting. Nothing waiting, a closed socket and
    // every error (a connected socket whose target port is closed, among them) give empty.
    std::string Receive(size_t max_bytes);

    // The handle as a number for status texts; -1 when closed.
    int64_t HandleNumber() const;

    bool IsOpen() const { return handle_ != kClosed; }
    void Close();

    // Changes whenever the socket is opened afresh, even when the system hands out the old
    // handle again: what was asked of the old socket (a notice, an option) is gone with it.
    uint64_t OpenSerial() const { return open_serial_; }

private:
    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed;
    uint64_t open_serial_ = 0;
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
    // The socket stays blocking afterwards. With `breathe`, the wait runs in slices of
    // kBreathSliceMs and calls it between them.
    bool Connect(const std::string& address, uint16_t port, uint32_t timeout_ms,
                 const Breathe& breathe = {});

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

    // Non-blocking use, for the file transfer's connections.

    // Switches the socket to non-blocking mode (FIONBIO).
    bool SetNonBlocking();

    // Starts a connection to a dotted IPv4 address on a non-blocking socket and returns at once;
    // Poll tells later whether it stands (writable) or failed (error). False when the address is
    // not dotted or the attempt failed at once.
    bool StartConnect(const std::string& address, uint16_t port);

    // A select that does not wait. A closed peer counts as readable (the next receive gives 0
    // bytes); a failed connection attempt as an error. A closed socket is reported as nothing.
    Readiness Poll() const;

    // Waits at most `timeout_ms` until the socket is readable (or, `for_writing`, writable) or
    // has failed; what was found then, the other direction not asked. A closed socket is
    // reported as nothing at once.
    Readiness Wait(bool for_writing, uint32_t timeout_ms) const;

    // One send call: the bytes the socket accepted (perhaps fewer than offered), 0 when it
    // would block, -1 on an error or when the socket is closed.
    int64_t SendSome(std::string_view data);

    // What one receive call found.
    enum class ReceiveStatus {
        kData,        // `data` holds 1 to max_bytes bytes
        kClosed,      // the peer closed the connection: 0 bytes
        kWouldBlock,  // nothing waiting on a non-blocking socket
        kFailed,      // the call failed, or the socket is closed
    };
    struct Received {
        ReceiveStatus status = ReceiveStatus::kFailed;
        std::string data;
    };
    Received ReceiveSome(size_t max_bytes);

    // One receive call into `buffer`: `*got` is the number of bytes placed there (1 to
    // `capacity` with kData, else 0).
    ReceiveStatus ReceiveInto(char* buffer, size_t capacity, size_t* got);

private:
    friend class TcpListener;
    explicit TcpSocket(intptr_t handle) : handle_(handle) {}

    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed;
};

// A listening TCP socket: binds, listens, and hands out waiting connections without blocking.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(TcpListener&& other) noexcept;
    TcpListener& operator=(TcpListener&& other) noexcept;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Creates the socket, binds it to any local address (or to 127.0.0.1 alone when
    // `loopback_only`) on `port` (0: the system chooses), listens with `backlog` and makes it
    // non-blocking. A listener already open is closed first. On failure it stays closed.
    bool Listen(uint16_t port, int backlog, bool loopback_only = false);

    // The port listened on; 0 when closed.
    uint16_t BoundPort() const;

    // A select that does not wait: a waiting connection makes the listener readable.
    Readiness Poll() const;

    // A waiting connection, waiting for one at most `timeout_ms` (0: not at all). The socket
    // comes back non-blocking; closed when none arrived in time or the accept failed.
    TcpSocket Accept(uint32_t timeout_ms);

    int64_t HandleNumber() const { return IsOpen() ? static_cast<int64_t>(handle_) : -1; }
    bool IsOpen() const { return handle_ != kClosed; }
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
// A new value for UdpSocket::OpenSerial, never 0.
uint64_t NextOpenSerial();
// What a receive call that returned `n` means.
TcpSocket::ReceiveStatus ReceiveStatusOf(int64_t n, bool would_block);
// One send of a UDP datagram, `send_once` (its result, -1 on an error), tried again while the
// system refuses it with "would block": under Wine a non-blocking UDP send now and then fails
// so although the socket reports itself writable, and the datagram is then not sent at all. Each
// retry waits for writability; after kWouldBlockRetryMs the refusal stands.
inline constexpr uint32_t kWouldBlockRetryMs = 250;
int SendOutWouldBlock(intptr_t handle, const std::function<int()>& send_once);
// Runs `wait(ms)` (true once the awaited event came) until it is true or `timeout_ms` have
// passed: once for the whole time, or in slices of kBreathSliceMs with `breathe` between them.
bool WaitBreathing(uint32_t timeout_ms, const Breathe& breathe,
                   const std::function<bool(uint32_t ms)>& wait);
}  // namespace detail

}  // namespace net
