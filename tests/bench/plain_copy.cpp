// The ceiling for a file transfer: one file read, sent over one TCP connection and written on the
// other side with plain blocking calls, nothing else. Built natively and for Windows (run under
// Wine), so that a transfer tool's rate can be set against what the same machine does without it.
//   plain_copy recv PORT FILE   listens on 127.0.0.1:PORT, takes one connection, writes FILE
//   plain_copy send PORT FILE   connects to 127.0.0.1:PORT and sends FILE
// Prints the bytes moved and the seconds from the connection to the end on stdout.
#ifdef _WIN32
#include <winsock2.h>
using Socket = SOCKET;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kPiece = 256 * 1024;

void CloseSocket(Socket s) {
#ifdef _WIN32
    closesocket(s);
#else
    close(s);
#endif
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int Fail(const char* what) {
    std::fprintf(stderr, "plain_copy: %s failed\n", what);
    return 1;
}

int Receive(uint16_t port, const char* path) {
    const Socket listener = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
               sizeof reuse);
    sockaddr_in a = Loopback(port);
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0)
        return Fail("listen");
    std::printf("listening\n");
    std::fflush(stdout);
    const Socket s = accept(listener, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    FILE* out = std::fopen(path, "wb");
    if (!out)
        return Fail("creating the file");
    std::vector<char> buffer(kPiece);
    uint64_t total = 0;
    for (;;) {
        const int n = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
        if (n <= 0)
            break;
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n))
            return Fail("writing");
        total += static_cast<uint64_t>(n);
    }
    std::fclose(out);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("received %llu bytes in %.2f s\n", static_cast<unsigned long long>(total), seconds);
    CloseSocket(s);
    CloseSocket(listener);
    return 0;
}

int Send(uint16_t port, const char* path) {
    FILE* in = std::fopen(path, "rb");
    if (!in)
        return Fail("opening the file");
    const Socket s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return Fail("connect");
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> buffer(kPiece);
    uint64_t total = 0;
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got == 0)
            break;
        for (size_t sent = 0; sent < got;) {
            const int n = send(s, buffer.data() + sent, static_cast<int>(got - sent), 0);
            if (n <= 0)
                return Fail("send");
            sent += static_cast<size_t>(n);
        }
        total += got;
    }
    std::fclose(in);
    CloseSocket(s);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sent %llu bytes in %.2f s\n", static_cast<unsigned long long>(total), seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: plain_copy recv|send PORT FILE\n");
        return 2;
    }
#ifdef _WIN32
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return Fail("WSAStartup");
#endif
    const uint16_t port = static_cast<uint16_t>(std::atoi(argv[2]));
    if (std::strcmp(argv[1], "recv") == 0)
        return Receive(port, argv[3]);
    if (std::strcmp(argv[1], "send") == 0)
        return Send(port, argv[3]);
    return 2;
}
