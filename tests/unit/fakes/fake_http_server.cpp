// A loopback HTTP server for one test: it records each request and answers with scripted chunks.
#include "fakes/fake_http_server.h"

#include <chrono>
#include <stdexcept>

// The same fake serves the native suites and their run under Wine, so the few socket calls that
// differ are named once here.
#ifdef _WIN32
#include <winsock.h>
using socklen_t = int;
namespace {
// Winsock's send takes no such flag, so zero is passed where POSIX builds pass MSG_NOSIGNAL.
constexpr int kNoSignal = 0;
void CloseFd(int fd) { closesocket(static_cast<SOCKET>(fd)); }
// Waits at most `timeout_ms` for data or a pending connection. The wait is split into seconds and
// microseconds, so 20 ms becomes {0, 20000}.
bool ReadableNow(int fd, int timeout_ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(static_cast<SOCKET>(fd), &readable);
    timeval wait{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) > 0;
}
}  // namespace
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
namespace {
// Makes a send to a client that has closed return an error instead of raising SIGPIPE. Serve takes
// that error as the end of the connection.
constexpr int kNoSignal = MSG_NOSIGNAL;
void CloseFd(int fd) { close(fd); }
bool ReadableNow(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
}
}  // namespace
#endif

#include "common/net.h"

namespace {

// Every wait in the server thread lasts at most this long before it returns to check Running().
constexpr int kSliceMs = 20;  // how often the thread looks at its stop flag

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// The deadline is counted from construction. Port 0 lets the system choose a port, which
// getsockname reads back. The thread starts last, so Run sees `listener_` and `port_` already set.
FakeHttpServer::FakeHttpServer(FakeHttpReply reply, uint32_t lifetime_ms)
    : reply_(std::move(reply)), deadline_ms_(NowMs() + lifetime_ms) {
    net::NetStartup();
    listener_ = static_cast<int>(socket(AF_INET, SOCK_STREAM, 0));
    if (listener_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t length = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        // A throwing constructor never reaches the destructor, so the listener must be closed
        // here.
        CloseFd(listener_);
        throw std::runtime_error("listen failed");
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
}

// Setting `stop_` ends Run's loop at its next Running() check. The listener is closed only after
// the join, because the thread polls it until then.
FakeHttpServer::~FakeHttpServer() {
    stop_ = true;
    thread_.join();
    CloseFd(listener_);
}

// Returns a copy taken under the lock, because the server thread appends to `requests_`
// concurrently.
std::vector<std::string> FakeHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Past `deadline_ms_` the thread stops serving and exits even if the test never destroys the
// server.
bool FakeHttpServer::Running() const { return !stop_ && NowMs() < deadline_ms_; }

void FakeHttpServer::Run() {
    const auto& per_connection = reply_.chunks_per_connection;
    size_t served = 0;
    while (Running()) {
        if (!ReadableNow(listener_, kSliceMs)) continue;
        const int client = static_cast<int>(accept(listener_, nullptr, nullptr));
        if (client < 0) continue;
        // Clamps to the last entry: with two entries, connections 0, 1, 2 and 3 get entries 0, 1,
        // 1 and 1. When the list is empty the subtraction wraps, but `n` is then never used.
        const size_t n = served < per_connection.size() ? served : per_connection.size() - 1;
        ++served;
        // A connection closed at once still counts in `served`, and it records no request.
        if (!reply_.close_at_once) {
            Serve(client, per_connection.empty() ? reply_.chunks : per_connection[n]);
        }
        CloseFd(client);
    }
}

void FakeHttpServer::Serve(int client, const std::vector<std::string>& chunks) {
    std::string request;
    char buffer[1024];
    bool client_left = false;
    // The request ends with its empty line; a client that stops short ends it too.
    while (Running() && request.find("\r\n\r\n") == std::string::npos) {
        if (!ReadableNow(client, kSliceMs)) continue;
        // A return of zero means the client closed its end, and a negative return means an error.
        // Either one ends the request.
        const int n = static_cast<int>(recv(client, buffer, sizeof buffer, 0));
        if (n <= 0) {
            client_left = true;
            break;
        }
        request.append(buffer, static_cast<size_t>(n));
    }
    {
        // The request is recorded even when it is cut short or empty, so there is one entry for
        // each connection served.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    for (const std::string& chunk : chunks) {
        // The pause also comes before the first chunk, so it arrives `pause_ms` after the request
        // was read. The wait sleeps in slices so that a stop is noticed.
        const uint64_t send_at = NowMs() + reply_.pause_ms;
        while (Running() && NowMs() < send_at) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
        }
        // A client that left while its request was being read still costs the first pause before
        // Serve returns.
        if (!Running() || client_left) return;
        if (send(client, chunk.data(), static_cast<int>(chunk.size()), kNoSignal) < 0) return;
    }
    if (!reply_.hold_open) return;
    // Say nothing more until the client gives up and closes its end.
    while (Running() && !client_left) {
        if (!ReadableNow(client, kSliceMs)) continue;
        // Further bytes are read and dropped; only a zero or negative recv marks the client as
        // gone.
        client_left = recv(client, buffer, sizeof buffer, 0) <= 0;
    }
}
