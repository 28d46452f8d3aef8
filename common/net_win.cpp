// Sockets with Windows Sockets 1.1 (wsock32).
#include <winsock.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/net.h"

namespace net {

namespace {

SOCKET Sock(intptr_t handle) { return static_cast<SOCKET>(handle); }

// ioctlsocket with FIONBIO; a nonzero value turns non-blocking on.
bool SetBlocking(SOCKET s, bool blocking) {
    u_long non_blocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &non_blocking) == 0;
}

// Text that fails IsDottedIPv4 is refused, so a host name must first go through LookupFirstIPv4.
bool MakeAddress(const std::string& dotted, uint16_t port, sockaddr_in& out) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    out.sin_addr.s_addr = inet_addr(dotted.c_str());
    // inet_addr answers INADDR_NONE for bad text, and for 255.255.255.255 too.
    return IsDottedIPv4(dotted) && (out.sin_addr.s_addr != INADDR_NONE ||
                                    dotted == "255.255.255.255");
}

// Splits ms into select's seconds and microseconds: 2500 ms gives tv_sec 2 and tv_usec 500000.
timeval TimeOut(uint32_t ms) {
    timeval t{};
    t.tv_sec = static_cast<long>(ms / 1000);
    t.tv_usec = static_cast<long>((ms % 1000) * 1000);
    return t;
}

// inet_ntoa writes into a buffer that later calls reuse, so the text is copied into a string at
// once; null becomes empty.
std::string Dotted(const in_addr& a) {
    const char* text = inet_ntoa(a);
    return text ? text : "";
}

// A select on one socket, for the sets asked for, waiting at most `wait_ms`. Failures always
// count: a refused non-blocking connect shows in the exception set, not as writable.
Readiness SelectOnce(SOCKET s, bool for_reading, bool for_writing, uint32_t wait_ms) {
    Readiness r;
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    // All three sets hold the socket, but select is given only the sets asked for, so the others
    // are never read.
    FD_SET(s, &readable);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval wait = TimeOut(wait_ms);
    // Winsock ignores select's first argument, so 0 is passed; a select failure comes back as
    // error with nothing ready.
    if (select(0, for_reading ? &readable : nullptr, for_writing ? &writable : nullptr, &failed,
               &wait) == SOCKET_ERROR) {
        r.error = true;
        return r;
    }
    r.readable = for_reading && FD_ISSET(s, &readable) != 0;
    r.writable = for_writing && FD_ISSET(s, &writable) != 0;
    // A timeout leaves every set empty, so all flags end false.
    r.error = FD_ISSET(s, &failed) != 0;
    return r;
}

// Reading always, writing only when asked, and no waiting.
Readiness SelectNow(SOCKET s, bool with_writable) { return SelectOnce(s, true, with_writable, 0); }

}  // namespace

namespace detail {

// Retries send_once while it fails with WSAEWOULDBLOCK and kWouldBlockRetryMs from the first try
// have not passed; any other result is returned as it is.
int SendOutWouldBlock(intptr_t handle, const std::function<int()>& send_once) {
    const DWORD end = GetTickCount() + kWouldBlockRetryMs;
    for (;;) {
        const int n = send_once();
        if (n >= 0 || WSAGetLastError() != WSAEWOULDBLOCK ||
            static_cast<int32_t>(GetTickCount() - end) >= 0) {
            return n;
        }
        // Waits at most a fifth of kBreathSliceMs for room to write; the result is ignored, the
        // next send decides.
        SelectOnce(static_cast<SOCKET>(handle), false, true, kBreathSliceMs / 5);
    }
}

}  // namespace detail

namespace {

// 0 when getsockname fails, so a port of 0 means unknown.
uint16_t PortOf(SOCKET s) {
    sockaddr_in a{};
    int length = sizeof a;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
    return ntohs(a.sin_port);
}

}  // namespace

// NetStartup runs first so WSAStartup has been called before any socket; the socket is
// non-blocking from the start.
bool UdpSocket::Open() {
    Close();
    NetStartup();
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    handle_ = static_cast<intptr_t>(s);
    if (!SetBlocking(s, false)) {
        Close();
        return false;
    }
    open_serial_ = detail::NextOpenSerial();
    return true;
}

bool UdpSocket::Bind(uint16_t port) {
    if (!IsOpen()) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    return bind(Sock(handle_), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// Port sharing is not offered here; callers get false and must bind a port of their own.
bool UdpSocket::ShareBoundPort() { return false; }

bool UdpSocket::SetReceiveBuffer(int bytes) {
    if (!IsOpen()) return false;
    // Winsock's setsockopt takes the value as a const char pointer.
    return setsockopt(Sock(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                      sizeof bytes) == 0;
}

uint16_t UdpSocket::BoundPort() const { return IsOpen() ? PortOf(Sock(handle_)) : 0; }

// A connected UDP socket sends to this one peer with plain send, which Send relies on.
bool UdpSocket::Connect(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    if (!IsOpen() || !MakeAddress(address, port, a)) return false;
    return connect(Sock(handle_), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// Reports readable and writable right now, without waiting.
Readiness UdpSocket::Poll() const {
    if (!IsOpen()) return {};
    return SelectNow(Sock(handle_), true);
}

// Only reading is asked for, so writable stays false.
Readiness UdpSocket::WaitReadable(uint32_t timeout_ms) const {
    if (!IsOpen()) return {};
    return SelectOnce(Sock(handle_), true, false, timeout_ms);
}

int UdpSocket::Send(std::string_view data) {
    if (!IsOpen()) return -1;
    return detail::SendOutWouldBlock(handle_, [&] {
        // Winsock has no SIGPIPE, so no flag is needed; the length goes over as an int.
        const int n = send(Sock(handle_), data.data(), static_cast<int>(data.size()), 0);
        return n == SOCKET_ERROR ? -1 : n;
    });
}

std::string UdpSocket::Receive(size_t max_bytes) {
    if (!IsOpen() || max_bytes == 0) return {};
    std::string buffer(max_bytes, '\0');
    const int n = recv(Sock(handle_), buffer.data(), static_cast<int>(buffer.size()), 0);
    if (n == SOCKET_ERROR) {
        // A longer datagram fills the buffer and reports WSAEMSGSIZE: its first bytes count.
        // Everything else (would-block, 10054 on Windows, 10061 under Wine for a closed
        // target port) is nothing received.
        if (WSAGetLastError() == WSAEMSGSIZE) return buffer;
        return {};
    }
    // Zero bytes also give an empty string.
    if (n <= 0) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

// NetStartup first; the socket keeps the default blocking mode until Connect, SetNonBlocking or
// Accept changes it.
bool TcpSocket::Open() {
    Close();
    NetStartup();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    handle_ = static_cast<intptr_t>(s);
    return true;
}

bool TcpSocket::Connect(const std::string& address, uint16_t port, uint32_t timeout_ms,
                        const Breathe& breathe) {
    sockaddr_in a{};
    if (!IsOpen() || !MakeAddress(address, port, a)) return false;
    const SOCKET s = Sock(handle_);
    if (!SetBlocking(s, false)) return false;
    bool connected = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    // WSAEWOULDBLOCK is how Winsock answers a non-blocking connect still under way.
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
        // Winsock reports a finished connect as writable and a refused one as an exception.
        Readiness r;
        // The lambda ends the wait once the socket is writable or failed; r keeps the last
        // select's answer.
        detail::WaitBreathing(timeout_ms, breathe, [&](uint32_t ms) {
            r = SelectOnce(s, false, true, ms);
            return r.writable || r.error;
        });
        // A timeout leaves both flags false, so the connect fails.
        connected = r.writable && !r.error;
    }
    // Blocking mode comes back whatever the outcome; failing to restore it also fails the connect.
    return SetBlocking(s, true) && connected;
}

// Loops on partial sends until every byte is gone; an error or zero gives up, possibly after part
// was sent.
bool TcpSocket::SendAll(std::string_view data) {
    if (!IsOpen()) return false;
    while (!data.empty()) {
        const int n = send(Sock(handle_), data.data(), static_cast<int>(data.size()), 0);
        if (n == SOCKET_ERROR || n == 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string TcpSocket::Receive(size_t max_bytes) {
    if (!IsOpen() || max_bytes == 0) return {};
    std::string buffer(max_bytes, '\0');
    const int n = recv(Sock(handle_), buffer.data(), static_cast<int>(buffer.size()), 0);
    // A closed peer (0) and an error both give an empty string.
    if (n == SOCKET_ERROR || n <= 0) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

bool TcpSocket::ReadableWithin(uint32_t timeout_ms) const {
    if (!IsOpen()) return false;
    const Readiness r = SelectOnce(Sock(handle_), true, false, timeout_ms);
    return r.readable || r.error;  // an error counts too: the next Receive will not block on it
}

void TcpSocket::ShutdownAndClose() {
    if (IsOpen()) shutdown(Sock(handle_), 2);  // SD_BOTH; Winsock 1.1's header has no name for it
    Close();
}

bool TcpSocket::SetNonBlocking() { return IsOpen() && SetBlocking(Sock(handle_), false); }

// The caller must call SetNonBlocking first; only WSAEWOULDBLOCK counts as under way.
bool TcpSocket::StartConnect(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    if (!IsOpen() || !MakeAddress(address, port, a)) return false;
    if (connect(Sock(handle_), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

// select marks a socket readable once its peer has closed, so the following recv returns 0.
Readiness TcpSocket::Poll() const {
    if (!IsOpen()) return {};
    return SelectNow(Sock(handle_), true);
}

// Only the direction asked for is set; the other stays false.
Readiness TcpSocket::Wait(bool for_writing, uint32_t timeout_ms) const {
    if (!IsOpen()) return {};
    return SelectOnce(Sock(handle_), !for_writing, for_writing, timeout_ms);
}

// Sends what fits now: the bytes accepted, 0 when the buffer is full, -1 on any other error.
int64_t TcpSocket::SendSome(std::string_view data) {
    if (!IsOpen()) return -1;
    const int n = send(Sock(handle_), data.data(), static_cast<int>(data.size()), 0);
    if (n != SOCKET_ERROR) return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

TcpSocket::ReceiveStatus TcpSocket::ReceiveInto(char* buffer, size_t capacity, size_t* got) {
    *got = 0;
    if (!IsOpen() || capacity == 0) return ReceiveStatus::kFailed;
    // recv takes an int length; capping at 2^30 keeps the cast in range, so a 3 GiB capacity asks
    // for 1 GiB.
    const int want = static_cast<int>(std::min<size_t>(capacity, 1u << 30));
    const int n = recv(Sock(handle_), buffer, want, 0);
    if (n > 0) *got = static_cast<size_t>(n);
    // *got stays 0 unless bytes came.
    return detail::ReceiveStatusOf(n, n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK);
}

bool TcpListener::Listen(uint16_t port, int backlog, bool loopback_only) {
    Close();
    // NetStartup first, so WSAStartup has run before the socket is made.
    NetStartup();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    handle_ = static_cast<intptr_t>(s);
    // No SO_REUSEADDR: on Windows it would let a second copy take over the port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(loopback_only ? INADDR_LOOPBACK : INADDR_ANY);
    a.sin_port = htons(port);
    // Any failure closes the socket, so IsOpen is false after a failed Listen.
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0 ||
        !SetBlocking(s, false)) {
        Close();
        return false;
    }
    return true;
}

uint16_t TcpListener::BoundPort() const { return IsOpen() ? PortOf(Sock(handle_)) : 0; }

Readiness TcpListener::Poll() const {
    if (!IsOpen()) return {};
    // A listener only reads; a pending connection shows as readable.
    return SelectNow(Sock(handle_), false);
}

TcpSocket TcpListener::Accept(uint32_t timeout_ms) {
    if (!IsOpen()) return TcpSocket();
    const SOCKET s = Sock(handle_);
    // Waiting first means accept has a connection to take; a timeout, a failure or a failed accept
    // each give a default TcpSocket.
    if (!SelectOnce(s, true, false, timeout_ms).readable) return TcpSocket();
    const SOCKET accepted = accept(s, nullptr, nullptr);
    if (accepted == INVALID_SOCKET) return TcpSocket();
    TcpSocket connection(static_cast<intptr_t>(accepted));
    // Winsock passes the listener's mode on; saying it again costs nothing.
    if (!connection.SetNonBlocking()) connection.Close();
    return connection;
}

bool NetStartup() {
    // The static is set once, on the first call, and C++ makes that start safe across threads;
    // 0x0101 asks for version 1.1.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(0x0101, &data) == 0;
    }();
    return started;
}

namespace detail {

// Winsock handles are not file descriptors, so closesocket is used rather than close.
void CloseSocket(intptr_t handle) { closesocket(Sock(handle)); }

// Only the first address of the list is returned, as dotted text; empty when the lookup fails or
// finds no IPv4 address.
std::string LookupFirstIPv4(const std::string& host) {
    NetStartup();
    const hostent* found = gethostbyname(host.c_str());
    if (!found || found->h_addrtype != AF_INET || !found->h_addr_list || !found->h_addr_list[0]) {
        return {};
    }
    in_addr a{};
    std::memcpy(&a, found->h_addr_list[0], sizeof a);  // the list need not be aligned
    return Dotted(a);
}

std::string LookupNameOf(const std::string& dotted) {
    NetStartup();
    const unsigned long a = inet_addr(dotted.c_str());
    // Reverse lookup; empty when no name is found.
    const hostent* found = gethostbyaddr(reinterpret_cast<const char*>(&a), sizeof a, AF_INET);
    return found && found->h_name ? found->h_name : "";
}

std::string OwnHostName() {
    NetStartup();
    char name[256] = "";
    // Passing one byte less than the buffer keeps its last zero, so the name stays terminated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace detail

}  // namespace net
