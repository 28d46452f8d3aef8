// Sockets on POSIX, for the native tests of the protocol cores.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "common/net.h"

namespace net {

namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

// Switches the mode with FIONBIO, where a nonzero value turns non-blocking on; true only when
// ioctl succeeds.
bool SetBlocking(int fd, bool blocking) {
    int non_blocking = blocking ? 0 : 1;
    return ioctl(fd, FIONBIO, &non_blocking) == 0;
}

// Fills `out` for IPv4 only; false when the text is not a dotted IPv4 address, since inet_pton
// answers 1 only for a valid one, so a host name has to go through LookupFirstIPv4 first.
bool MakeAddress(const std::string& dotted, uint16_t port, sockaddr_in& out) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return inet_pton(AF_INET, dotted.c_str(), &out.sin_addr) == 1;
}

// poll() rather than select(): a descriptor number past FD_SETSIZE must not break a test run.
short PollEvents(int fd, short wanted, int timeout_ms) {
    pollfd p{fd, wanted, 0};
    // Answers 0 on timeout, the ready events otherwise, and POLLERR when poll itself fails; a
    // signal restarts the wait with the whole timeout again, so an interrupted wait can last
    // longer than timeout_ms.
    for (;;) {
        const int n = poll(&p, 1, timeout_ms);
        if (n >= 0) return n == 0 ? 0 : p.revents;
        if (errno != EINTR) return POLLERR;
    }
}

// The local port of the socket, read back with getsockname; 0 when that fails, so a port of 0
// means unknown.
uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
    return ntohs(a.sin_port);
}

}  // namespace

// Reopening first closes any earlier socket, so one object never holds two descriptors. The socket
// is non-blocking from the start, so Receive never stalls; a socket that cannot be switched is
// closed and Open fails.
bool UdpSocket::Open() {
    Close();
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0) return false;
    handle_ = fd;
    if (!SetBlocking(fd, false)) {
        Close();
        return false;
    }
    // The serial from detail::NextOpenSerial is taken only once the socket is fully set up, so a
    // failed Open does not stamp the object with a new one.
    open_serial_ = detail::NextOpenSerial();
    return true;
}

// Binds to every local IPv4 address; port 0 lets the system choose, and BoundPort then tells which
// one it took.
bool UdpSocket::Bind(uint16_t port) {
    if (!IsOpen()) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    return bind(Fd(handle_), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// SO_REUSEPORT takes effect only when set before Bind, and only among sockets that all set it.
bool UdpSocket::ShareBoundPort() {
    if (!IsOpen()) return false;
    const int on = 1;
    return setsockopt(Fd(handle_), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0;
}

// The kernel may adjust the size asked for; only the setsockopt result is reported.
bool UdpSocket::SetReceiveBuffer(int bytes) {
    if (!IsOpen()) return false;
    return setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

uint16_t UdpSocket::BoundPort() const { return IsOpen() ? PortOf(Fd(handle_)) : 0; }

// A connected UDP socket sends to this one peer with plain send, which Send relies on.
bool UdpSocket::Connect(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    if (!IsOpen() || !MakeAddress(address, port, a)) return false;
    return connect(Fd(handle_), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// A zero timeout reports the state right now without waiting; a socket that is not open gives all
// flags false.
Readiness UdpSocket::Poll() const {
    Readiness r;
    if (!IsOpen()) return r;
    const short events = PollEvents(Fd(handle_), POLLIN | POLLOUT, 0);
    r.readable = (events & POLLIN) != 0;
    r.writable = (events & POLLOUT) != 0;
    r.error = (events & (POLLERR | POLLNVAL)) != 0;
    return r;
}

// Waits up to timeout_ms for a datagram; writability is not asked for and stays false.
Readiness UdpSocket::WaitReadable(uint32_t timeout_ms) const {
    Readiness r;
    if (!IsOpen()) return r;
    const short events = PollEvents(Fd(handle_), POLLIN, static_cast<int>(timeout_ms));
    r.readable = (events & POLLIN) != 0;
    r.error = (events & (POLLERR | POLLNVAL)) != 0;
    return r;
}

// A full send buffer does not fail at once: SendOutWouldBlock retries for a bounded time before
// the -1 is passed on.
int UdpSocket::Send(std::string_view data) {
    if (!IsOpen()) return -1;
    return detail::SendOutWouldBlock(handle_, [&] {
        // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE, which would end the test process;
        // the error comes back as -1 instead.
        const ssize_t n = send(Fd(handle_), data.data(), data.size(), MSG_NOSIGNAL);
        return n < 0 ? -1 : static_cast<int>(n);
    });
}

std::string UdpSocket::Receive(size_t max_bytes) {
    if (!IsOpen() || max_bytes == 0) return {};
    std::string buffer(max_bytes, '\0');
    // A longer datagram is cut to the buffer; the rest of it is dropped, as on Windows.
    const ssize_t n = recv(Fd(handle_), buffer.data(), buffer.size(), 0);
    // Zero bytes, would-block with nothing waiting, and an error all give an empty string, so an
    // empty datagram cannot be told apart from none.
    if (n <= 0) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

// The socket stays in the default blocking mode; Connect leaves it blocking, while SetNonBlocking
// and Accept switch it.
bool TcpSocket::Open() {
    Close();
    const int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

bool TcpSocket::Connect(const std::string& address, uint16_t port, uint32_t timeout_ms,
                        const Breathe& breathe) {
    sockaddr_in a{};
    if (!IsOpen() || !MakeAddress(address, port, a)) return false;
    const int fd = Fd(handle_);
    if (!SetBlocking(fd, false)) return false;
    // The attempt runs non-blocking so that its wait can be bounded by timeout_ms.
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (!connected && errno == EINPROGRESS) {
        short events = 0;
        // The lambda ends the wait as soon as poll reports any event, keeping the events for the
        // check below.
        detail::WaitBreathing(timeout_ms, breathe, [&](uint32_t ms) {
            events = PollEvents(fd, POLLOUT, static_cast<int>(ms));
            return events != 0;
        });
        int error = 0;
        socklen_t length = sizeof error;
        // Writable alone is not success: a refused connect also wakes poll, so SO_ERROR must be 0
        // as well. A timeout leaves events at 0 and the result false.
        connected = (events & POLLOUT) != 0 &&
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // Blocking mode comes back whatever the outcome, so SendAll and Receive then block; failing to
    // restore it also fails the connect.
    return SetBlocking(fd, true) && connected;
}

// Loops on partial sends until every byte is gone; a signal retries the same call, while a zero or
// an error gives up, possibly after part of the data was sent.
bool TcpSocket::SendAll(std::string_view data) {
    if (!IsOpen()) return false;
    while (!data.empty()) {
        const ssize_t n = send(Fd(handle_), data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Retries after a signal; a closed peer (0) and an error both give an empty string.
std::string TcpSocket::Receive(size_t max_bytes) {
    if (!IsOpen() || max_bytes == 0) return {};
    std::string buffer(max_bytes, '\0');
    ssize_t n;
    do {
        n = recv(Fd(handle_), buffer.data(), buffer.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

// True on any event within the time, an error or hangup included, since PollEvents passes all
// revents on; false only on timeout.
bool TcpSocket::ReadableWithin(uint32_t timeout_ms) const {
    if (!IsOpen()) return false;
    return PollEvents(Fd(handle_), POLLIN, static_cast<int>(timeout_ms)) != 0;
}

// shutdown ends both directions with the peer before the descriptor is released.
void TcpSocket::ShutdownAndClose() {
    if (IsOpen()) shutdown(Fd(handle_), SHUT_RDWR);
    Close();
}

bool TcpSocket::SetNonBlocking() { return IsOpen() && SetBlocking(Fd(handle_), false); }

// Starts a connect without waiting; the caller must have called SetNonBlocking first, or connect
// blocks here. True means connected or under way; Wait(true, ...) or Poll then shows when it is
// done.
bool TcpSocket::StartConnect(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    if (!IsOpen() || !MakeAddress(address, port, a)) return false;
    if (connect(Fd(handle_), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    // An interrupted connect carries on by itself under POSIX, so EINTR counts as under way just
    // like EINPROGRESS.
    return errno == EINPROGRESS || errno == EINTR;
}

Readiness TcpSocket::Poll() const {
    Readiness r;
    if (!IsOpen()) return r;
    const short events = PollEvents(Fd(handle_), POLLIN | POLLOUT, 0);
    r.error = (events & (POLLERR | POLLNVAL)) != 0;
    // POLLHUP counts as readable so a closed peer leads the caller to recv, which then returns 0.
    r.readable = (events & (POLLIN | POLLHUP)) != 0;
    r.writable = (events & POLLOUT) != 0;
    return r;
}

// Only the direction asked for is set; the other stays false.
Readiness TcpSocket::Wait(bool for_writing, uint32_t timeout_ms) const {
    Readiness r;
    if (!IsOpen()) return r;
    const short wanted = for_writing ? POLLOUT : POLLIN;
    const short events = PollEvents(Fd(handle_), wanted, static_cast<int>(timeout_ms));
    r.error = (events & (POLLERR | POLLNVAL)) != 0;
    r.readable = !for_writing && (events & (POLLIN | POLLHUP)) != 0;
    r.writable = for_writing && (events & POLLOUT) != 0;
    return r;
}

// Sends what fits now: the bytes accepted, 0 when the buffer is full, -1 on any other error.
int64_t TcpSocket::SendSome(std::string_view data) {
    if (!IsOpen()) return -1;
    ssize_t n;
    do {
        n = send(Fd(handle_), data.data(), data.size(), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

TcpSocket::ReceiveStatus TcpSocket::ReceiveInto(char* buffer, size_t capacity, size_t* got) {
    *got = 0;
    if (!IsOpen() || capacity == 0) return ReceiveStatus::kFailed;
    ssize_t n;
    do {
        n = recv(Fd(handle_), buffer, capacity, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) *got = static_cast<size_t>(n);
    // The would-block test reads errno right after recv, while it is still recv's own; *got stays
    // 0 unless bytes came.
    return detail::ReceiveStatusOf(n, n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

bool TcpListener::Listen(uint16_t port, int backlog, bool loopback_only) {
    Close();
    const int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) return false;
    handle_ = fd;
    // Without it a listener reopened soon after a transfer fails on connections still in
    // TIME_WAIT; Linux still refuses a second listener on the port, as Windows does.
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(loopback_only ? INADDR_LOOPBACK : INADDR_ANY);
    a.sin_port = htons(port);
    // Bind, listen, then non-blocking, in that order; any failure closes the socket, so IsOpen is
    // false after a failed Listen.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0 ||
        !SetBlocking(fd, false)) {
        Close();
        return false;
    }
    return true;
}

uint16_t TcpListener::BoundPort() const { return IsOpen() ? PortOf(Fd(handle_)) : 0; }

Readiness TcpListener::Poll() const {
    Readiness r;
    if (!IsOpen()) return r;
    const short events = PollEvents(Fd(handle_), POLLIN, 0);
    r.error = (events & (POLLERR | POLLNVAL)) != 0;
    r.readable = (events & POLLIN) != 0;
    return r;
}

TcpSocket TcpListener::Accept(uint32_t timeout_ms) {
    if (!IsOpen()) return TcpSocket();
    // A timeout, an error or a failed accept each give a default TcpSocket; polling first means
    // accept has a connection to take.
    if ((PollEvents(Fd(handle_), POLLIN, static_cast<int>(timeout_ms)) & POLLIN) == 0) {
        return TcpSocket();
    }
    const int fd = accept(Fd(handle_), nullptr, nullptr);
    if (fd < 0) return TcpSocket();
    TcpSocket connection(fd);
    // Linux does not pass the listener's non-blocking mode on, as Winsock does.
    if (!connection.SetNonBlocking()) connection.Close();
    return connection;
}

// POSIX sockets need no library setup, so there is nothing to start.
bool NetStartup() { return true; }

namespace detail {

// The steady clock keeps wall-clock changes out of the kWouldBlockRetryMs deadline, counted from
// the first try.
int SendOutWouldBlock(intptr_t handle, const std::function<int()>& send_once) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kWouldBlockRetryMs);
    for (;;) {
        const int n = send_once();
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || Clock::now() >= end) return n;
        // Between tries waits for room to write, at most a fifth of kBreathSliceMs; the poll
        // result is ignored since the next send_once decides.
        PollEvents(static_cast<int>(handle), POLLOUT, static_cast<int>(kBreathSliceMs / 5));
    }
}

void CloseSocket(intptr_t handle) { close(Fd(handle)); }

std::string LookupFirstIPv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
    char text[INET_ADDRSTRLEN] = "";
    // With AF_INET in the hints each result holds a sockaddr_in, which the cast relies on.
    const auto* a = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) != nullptr;
    // The list is freed only after the address text has been copied into `text`.
    freeaddrinfo(found);
    return ok ? text : std::string();
}

// NI_NAMEREQD makes getnameinfo fail rather than hand back the number as text, so the answer is a
// real name or empty.
std::string LookupNameOf(const std::string& dotted) {
    sockaddr_in a{};
    if (!MakeAddress(dotted, 0, a)) return {};
    char name[NI_MAXHOST] = "";
    if (getnameinfo(reinterpret_cast<sockaddr*>(&a), sizeof a, name, sizeof name, nullptr, 0,
                    NI_NAMEREQD) != 0) {
        return {};
    }
    return name;
}

std::string OwnHostName() {
    char name[256] = "";
    // Passing one byte less than the buffer keeps its last zero, so the name stays terminated even
    // when gethostname cuts it short.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace detail

}  // namespace net
