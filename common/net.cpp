// The portable half of the socket wrapper: ownership, dotted addresses and look-up rules.
#include "common/net.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

namespace net {

uint64_t detail::NextOpenSerial() {
    // The atomic counter keeps values unique across threads; incrementing before returning makes
    // the first value 1, so 0 stays the serial of a socket never opened.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

UdpSocket::~UdpSocket() { Close(); }

// The source is left closed with serial 0, so its destructor closes nothing.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)),
      open_serial_(std::exchange(other.open_serial_, 0)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without the self-move check Close would shut the very handle about to be kept.
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kClosed);
        open_serial_ = std::exchange(other.open_serial_, 0);
    }
    return *this;
}

void UdpSocket::Close() {
    // handle_ is cleared before the close, so a second Close or the destructor finds the socket
    // closed and does nothing.
    if (IsOpen()) detail::CloseSocket(std::exchange(handle_, kClosed));
}

int64_t UdpSocket::HandleNumber() const { return IsOpen() ? static_cast<int64_t>(handle_) : -1; }

TcpSocket::~TcpSocket() { Close(); }

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kClosed);
    }
    return *this;
}

void TcpSocket::Close() {
    if (IsOpen()) detail::CloseSocket(std::exchange(handle_, kClosed));
}

int64_t TcpSocket::HandleNumber() const { return IsOpen() ? static_cast<int64_t>(handle_) : -1; }

TcpListener::~TcpListener() { Close(); }

TcpListener::TcpListener(TcpListener&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kClosed);
    }
    return *this;
}

void TcpListener::Close() {
    if (IsOpen()) detail::CloseSocket(std::exchange(handle_, kClosed));
}

bool IsDottedIPv4(std::string_view text) {
    int parts = 0;
    size_t i = 0;
    while (true) {
        size_t digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        // "010" would be octal to inet_addr and is refused by inet_pton: refuse it everywhere.
        const bool leading_zero = digits > 1 && text[i - digits] == '0';
        if (digits == 0 || digits > 3 || value > 255 || leading_zero) return false;
        ++parts;
        // After the fourth part the text must end there.
        if (parts == 4) return i == text.size();
        if (i >= text.size() || text[i] != '.') return false;
        ++i;
    }
}

std::string ResolveIPv4(const std::string& host) {
    if (host.empty()) return {};
    // A dotted address needs no resolver, and asking one could send it off the machine.
    if (IsDottedIPv4(host)) return host;
    return detail::LookupFirstIPv4(host);
}

TcpSocket::Received TcpSocket::ReceiveSome(size_t max_bytes) {
    Received r;
    // A zero size gives kFailed with empty data without any receive call.
    if (max_bytes == 0) return r;
    std::string buffer(max_bytes, '\0');
    size_t got = 0;
    // The buffer is sized to max_bytes, then cut to the bytes that arrived.
    r.status = ReceiveInto(buffer.data(), buffer.size(), &got);
    buffer.resize(got);
    r.data = std::move(buffer);
    return r;
}

std::string ReverseLookup(const std::string& address) {
    if (!IsDottedIPv4(address)) return {};
    return detail::LookupNameOf(address);
}

namespace detail {

// Positive counts are data and zero is the peer closing; a negative count is split by whether the
// error was "would block".
TcpSocket::ReceiveStatus ReceiveStatusOf(int64_t n, bool would_block) {
    if (n > 0) return TcpSocket::ReceiveStatus::kData;
    if (n == 0) return TcpSocket::ReceiveStatus::kClosed;
    return would_block ? TcpSocket::ReceiveStatus::kWouldBlock : TcpSocket::ReceiveStatus::kFailed;
}

// With a timeout of 120 ms and a breathe: wait 50, breathe, wait 50, breathe, wait 20, then false
// once the end has passed. A zero timeout makes one wait(0); no breathe follows the last slice.
bool WaitBreathing(uint32_t timeout_ms, const Breathe& breathe,
                   const std::function<bool(uint32_t ms)>& wait) {
    if (!breathe) return wait(timeout_ms);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        const uint32_t slice =
            left.count() <= 0
                ? 0
                : static_cast<uint32_t>(std::min<int64_t>(left.count(), kBreathSliceMs));
        if (wait(slice)) return true;
        // A zero slice means the time was already up before this wait.
        if (slice == 0 || Clock::now() >= end) return false;
        breathe();
    }
}

}  // namespace detail

std::string LocalAddress() {
    const std::string name = detail::OwnHostName();
    // An empty own host name gives empty without asking a resolver.
    return name.empty() ? std::string() : ResolveIPv4(name);
}

}  // namespace net
