// A loopback HTTP server for one test: it records each request and answers with scripted chunks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How the server answers every connection.
struct FakeHttpReply {
    std::vector<std::string> chunks;  // sent in order, each one `pause_ms` after the last
    uint32_t pause_ms = 200;
    bool hold_open = false;      // after the chunks, keep the connection until the client leaves
    bool close_at_once = false;  // close each connection as soon as it is accepted
    // When not empty, the n-th connection gets entry n instead of `chunks`, and the last entry
    // answers every connection after it.
    std::vector<std::vector<std::string>> chunks_per_connection = {};
};

class FakeHttpServer {
public:
    // Listens on 127.0.0.1 on a port the system picks; serves one connection at a time until it
    // is destroyed or `lifetime_ms` has passed.
    explicit FakeHttpServer(FakeHttpReply reply, uint32_t lifetime_ms = 20000);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    uint16_t port() const { return port_; }

    // The bytes of every request so far, one entry per connection, up to the empty line.
    std::vector<std::string> requests() const;

private:
    void Run();
    void Serve(int client, const std::vector<std::string>& chunks);
    bool Running() const;

    FakeHttpReply reply_;
    uint64_t deadline_ms_ = 0;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
