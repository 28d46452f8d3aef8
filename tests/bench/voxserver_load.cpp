// Load generator for voxserver: starts the program on loopback (pinned to one core), claims,
// renews and looks up many names, and prints the rates and the server's memory (VmRSS).
// Every phase is bounded in count and time; traffic goes to 127.0.0.1 only.
//   voxserver_load PATH_TO_VOXSERVER [NAMES] [--production-claims N]
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/net.h"
#include "voxling/datagram.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindow = 64;                              // requests in flight at once
constexpr auto kPhaseLimit = std::chrono::seconds(120);  // longest any phase may run
constexpr int kReplyWaitMs = 200;                        // a reply later than this counts as lost
constexpr int kSlowReplyWaitMs = 5000;                   // one Argon2id at full cost
constexpr int kServerCore = 1;
constexpr int kGeneratorCore = 0;

void PinTo(pid_t pid, int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(pid, sizeof set, &set);
}

struct Server {
    pid_t pid = -1;
    uint16_t port = 0;
    std::string log_path;
};

// Starts voxserver with its log in a file, and reads its port from the first log line.
std::optional<Server> StartServer(const std::string& program, const std::string& folder,
                                  std::vector<std::string> extra) {
    Server server;
    server.log_path = folder + "/server.log";
    std::vector<std::string> arguments = {
        program, "--port", "0", "--rate", "0", "--accounts", folder + "/accounts.txt"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, server.log_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned =
        posix_spawn(&server.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    PinTo(server.pid, kServerCore);
    for (int i = 0; i < 100 && server.port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::optional<std::string> log = files::Read(server.log_path);
        const size_t end = log ? log->find('\n') : std::string::npos;
        if (end != std::string::npos)
            server.port = static_cast<uint16_t>(std::atoi(log->c_str() + log->rfind(' ', end) + 1));
    }
    if (server.port == 0) {
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        return std::nullopt;
    }
    return server;
}

int Stop(Server& server) {
    kill(server.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(server.pid, &status, WNOHANG) == server.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    return -1;
}

long VmRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct PhaseResult {
    int answered = 0;
    int lost = 0;
    int expected_replies = 0;  // replies that matched what the phase expected
    double seconds = 0;
};

// Sends request(i) for i in [0, count), keeping `window` in flight, until all are answered or
// lost or the phase's time is up. `check` says whether a reply is the expected one.
PhaseResult RunPhase(uint16_t port, int count, const std::function<std::string(int)>& request,
                     const std::function<bool(const std::string&)>& check, int window = kWindow,
                     int reply_wait_ms = kReplyWaitMs) {
    PhaseResult result;
    net::UdpSocket socket;
    if (!socket.Open() || !socket.Bind(0) || !socket.Connect("127.0.0.1", port))
        return result;
    pollfd waiting{static_cast<int>(socket.HandleNumber()), POLLIN, 0};
    int sent = 0;
    int in_flight = 0;
    const auto start = Clock::now();
    while ((sent < count || in_flight > 0) && Clock::now() - start < kPhaseLimit) {
        while (in_flight < window && sent < count) {
            if (socket.Send(request(sent)) < 0)
                break;
            ++sent;
            ++in_flight;
        }
        waiting.revents = 0;
        if (poll(&waiting, 1, reply_wait_ms) <= 0) {
            in_flight = 0;  // nothing came for a while: send on; late replies still count
            continue;
        }
        for (std::string reply = socket.Receive(2000); !reply.empty();
             reply = socket.Receive(2000)) {
            ++result.answered;
            result.expected_replies += check(reply);
            in_flight = in_flight > 0 ? in_flight - 1 : 0;
        }
    }
    result.lost = std::max(0, count - result.answered);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

std::string NameOf(int i) {
    return "user" + std::to_string(i);
}

std::string PasswordOf(int i) {
    return "password-" + std::to_string(i * 7919);
}

void Report(const char* what, const PhaseResult& r) {
    std::printf("%-34s %8d answered %6d lost %8d as expected  %7.2f s  %9.0f per second\n", what,
                r.answered, r.lost, r.expected_replies, r.seconds,
                r.seconds > 0 ? r.answered / r.seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: voxserver_load PATH_TO_VOXSERVER [NAMES] "
                     "[--production-claims N]\n");
        return 2;
    }
    const std::string program = argv[1];
    int names = argc > 2 ? std::atoi(argv[2]) : 100000;
    names = std::max(1, std::min(names, 1000000));
    int production_claims = 20;
    if (argc > 4 && std::string(argv[3]) == "--production-claims")
        production_claims = std::max(0, std::min(std::atoi(argv[4]), 1000));
    PinTo(0, kGeneratorCore);

    char folder_pattern[] = "/tmp/voxserver_load.XXXXXX";
    if (!mkdtemp(folder_pattern))
        return 1;
    const std::string folder = folder_pattern;
    const std::array<uint8_t, 4> local{192, 168, 1, 2};
    const auto registered = [](const std::string& reply) {
        return reply == std::string("\x91\x00", 2);
    };

    // Many names with the cheapest Argon2id, so that the registry itself is what is measured.
    std::optional<Server> server =
        StartServer(program, folder,
                    {"--argon-ops", "1", "--argon-mem", "8192", "--max-users",
                     std::to_string(names), "--max-accounts", std::to_string(names)});
    if (!server) {
        std::fprintf(stderr, "voxserver_load: the server did not start\n");
        return 1;
    }
    std::printf("voxserver pid %d on UDP 127.0.0.1:%u, pinned to core %d; %d names\n",
                static_cast<int>(server->pid), server->port, kServerCore, names);
    std::printf("VmRSS at start: %ld kB\n", VmRssKb(server->pid));
    Report(
        "claims (Argon2id at its minimum)",
        RunPhase(
            server->port, names,
            [&](int i) { return voxling::BuildRegister(NameOf(i), PasswordOf(i), local, 11676); },
            registered));
    std::printf("VmRSS with %d names registered: %ld kB\n", names, VmRssKb(server->pid));
    Report(
        "renewals (keyed-tag check)",
        RunPhase(
            server->port, names,
            [&](int i) { return voxling::BuildRegister(NameOf(i), PasswordOf(i), local, 11676); },
            registered));
    std::mt19937 random(5);
    std::vector<int> order(static_cast<size_t>(names));
    for (int i = 0; i < names; ++i)
        order[static_cast<size_t>(i)] = static_cast<int>(random() % static_cast<unsigned>(names));
    Report("look-ups of registered names",
           RunPhase(
               server->port, names,
               [&](int i) { return voxling::BuildLookup(NameOf(order[static_cast<size_t>(i)])); },
               [](const std::string& reply) {
                   return reply.size() > 2 && reply[0] == '\x93' && reply[1] == 0;
               }));
    Report("wrong passwords (keyed-tag check)",
           RunPhase(
               server->port, std::min(names, 20000),
               [&](int i) { return voxling::BuildRegister(NameOf(i), "wrong", local, 11676); },
               [](const std::string& reply) { return reply == std::string("\x91\x02", 2); }));
    std::printf("VmRSS at the end: %ld kB\n", VmRssKb(server->pid));
    std::printf("server exit status: %d\n", Stop(*server));

    // A few claims at the production cost (libsodium's interactive limits), a second server.
    if (production_claims > 0) {
        files::Remove(folder + "/accounts.txt");
        std::optional<Server> production = StartServer(program, folder, {});
        if (production) {
            Report("claims (interactive Argon2id)",
                   RunPhase(
                       production->port, production_claims,
                       [&](int i) {
                           return voxling::BuildRegister(NameOf(i), PasswordOf(i), local, 11676);
                       },
                       registered, 1, kSlowReplyWaitMs));
            Stop(*production);
            // A restarted server knows no tags yet: the first renewal of each name runs
            // Argon2id once.
            std::optional<Server> restarted = StartServer(program, folder, {});
            if (restarted) {
                Report("first renewals after a restart", RunPhase(
                                                             restarted->port, production_claims,
                                                             [&](int i) {
                                                                 return voxling::BuildRegister(
                                                                     NameOf(i), PasswordOf(i),
                                                                     local, 11676);
                                                             },
                                                             registered, 1, kSlowReplyWaitMs));
                Stop(*restarted);
            }
        }
    }
    files::Remove(folder + "/accounts.txt");
    files::Remove(folder + "/server.log");
    rmdir(folder.c_str());
    return 0;
}
