// A redis-server and Redis Sentinels of the test's own: on free loopback ports, in temporary
// folders. Never the system's services.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/net.h"
#include "fakes/temp_folder.h"
#include "voxserver/redis_store.h"

extern char** environ;

// A server process of the test's own on a free loopback port, with a temporary folder; killed
// when the object goes.
class TestServerProcess {
  public:
    TestServerProcess() {
        net::TcpListener probe;
        if (probe.Listen(0, 1, true))
            port_ = probe.BoundPort();
    }
    ~TestServerProcess() { Kill(); }
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;

    // Ends it at once, as a crash or a power cut would.
    void Kill() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    voxserver::RedisAddress Address() const { return {"127.0.0.1", port_, 0}; }
    uint16_t port() const { return port_; }

  protected:
    // Starts `arguments` (the program's full path first) and waits until `ready`; false when it
    // could not start or was not ready within ten seconds.
    template <typename Ready>
    bool Spawn(std::vector<std::string> arguments, Ready ready) {
        if (port_ == 0)
            return false;
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    TempFolder folder_;
    uint16_t port_ = 0;

  private:
    pid_t pid_ = -1;
};

// A redis-server of the test's own, with the append-only file on.
class RedisTestServer : public TestServerProcess {
  public:
    // The program on PATH; empty when it is not installed.
    static std::string Program() {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
        size_t start = 0;
        while (start <= folders.size()) {
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::string candidate = folders.substr(start, end - start) + "/redis-server";
            if (end > start && access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    // Starts it (again, on the same port and folder) and waits until it answers; false when it
    // did not within ten seconds. `extra`: further options ("--replicaof", HOST, PORT).
    bool Start(const std::vector<std::string>& extra = {}) {
        const std::string program = Program();
        if (program.empty())
            return false;
        std::vector<std::string> arguments = {program,
                                              "--port", std::to_string(port_),
                                              "--bind", "127.0.0.1",
                                              "--dir", folder_.path(),
                                              "--appendonly", "yes",
                                              "--appendfsync", "always",
                                              "--save", "",
                                              "--logfile", folder_ / "redis.log",
                                              "--daemonize", "no"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return Spawn(arguments, [&] {
            voxserver::RedisConnection probe;
            return probe.Connect(Address());
        });
    }

    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_) + "/0"; }
};

// A Redis Sentinel of the test's own (redis-sentinel), watching the primary on `master_port`
// under the name `name` with a short down-after time.
class SentinelTestServer : public TestServerProcess {
  public:
    static constexpr uint32_t kDownAfterMs = 1000;
    static constexpr char kProgram[] = "/usr/bin/redis-sentinel";

    static bool Installed() { return access(kProgram, X_OK) == 0; }

    bool Start(const std::string& name, uint16_t master_port) {
        const std::string config = folder_ / "sentinel.conf";
        const std::string text =
            "port " + std::to_string(port_) + "\nbind 127.0.0.1\ndaemonize no\ndir " +
            folder_.path() + "\nlogfile " + (folder_ / "sentinel.log") + "\nsentinel monitor " +
            name + " 127.0.0.1 " + std::to_string(master_port) + " 2\n" +
            "sentinel down-after-milliseconds " + name + " " + std::to_string(kDownAfterMs) +
            "\nsentinel failover-timeout " + name + " 4000\nsentinel parallel-syncs " + name +
            " 1\n";
        FILE* file = std::fopen(config.c_str(), "w");
        if (!file)
            return false;
        std::fputs(text.c_str(), file);
        std::fclose(file);
        return Spawn({kProgram, config}, [&] {
            voxserver::RedisConnection probe;
            return probe.Open(Address()) && probe.Pipeline({{"PING"}}).has_value();
        });
    }
};

#define SKIP_WITHOUT_REDIS()                                                              \
    if (RedisTestServer::Program().empty())                                               \
    GTEST_SKIP() << "redis-server is not installed (tools/setup.sh installs it): the "    \
                    "shared-store tests cannot run"
