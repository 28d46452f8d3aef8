// Load generator for voxserver: starts the program on loopback, claims, renews and looks up many
// names, and prints the rates and the server's memory (VmRSS); then measures look-ups from one
// asker before and during a flood of new names at the real Argon2id cost from 50 sources.
// Every phase is bounded in count and time; traffic goes to 127.0.0.1 only.
//   voxserver_load PATH_TO_VOXSERVER [NAMES] [--threads N] [--store redis://HOST:PORT[/DB]]
//                  [--production-claims N] [--flood-seconds S]
// With one thread the server is pinned to one core and the generator to the other; with more
// the server may use every core, the generator's included.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
                                  std::vector<std::string> extra, bool pin) {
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
    if (pin)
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
    double rate() const { return seconds > 0 ? answered / seconds : 0.0; }
};

struct PhaseSettings {
    int window = kWindow;
    int reply_wait_ms = kReplyWaitMs;
    int sockets = 1;  // client sockets (source ports): the server spreads them over its threads
    std::chrono::milliseconds limit = kPhaseLimit;
};

// Sends request(i) for i in [0, count), keeping `window` in flight over all sockets, until all
// are answered or lost or the phase's time is up. `check` says whether a reply is the expected
// one.
PhaseResult RunPhase(uint16_t port, int count, const std::function<std::string(int)>& request,
                     const std::function<bool(const std::string&)>& check,
                     const PhaseSettings& settings = {}) {
    PhaseResult result;
    std::vector<net::UdpSocket> sockets(static_cast<size_t>(std::max(1, settings.sockets)));
    std::vector<pollfd> waiting;
    for (net::UdpSocket& socket : sockets) {
        if (!socket.Open() || !socket.Bind(0) || !socket.Connect("127.0.0.1", port))
            return result;
        waiting.push_back({static_cast<int>(socket.HandleNumber()), POLLIN, 0});
    }
    int sent = 0;
    int in_flight = 0;
    const auto start = Clock::now();
    while ((sent < count || in_flight > 0) && Clock::now() - start < settings.limit) {
        while (in_flight < settings.window && sent < count) {
            if (sockets[static_cast<size_t>(sent) % sockets.size()].Send(request(sent)) < 0)
                break;
            ++sent;
            ++in_flight;
        }
        for (pollfd& w : waiting)
            w.revents = 0;
        if (poll(waiting.data(), waiting.size(), settings.reply_wait_ms) <= 0) {
            in_flight = 0;  // nothing came for a while: send on; late replies still count
            continue;
        }
        for (net::UdpSocket& socket : sockets) {
            for (std::string reply = socket.Receive(2000); !reply.empty();
                 reply = socket.Receive(2000)) {
                ++result.answered;
                result.expected_replies += check(reply);
                in_flight = in_flight > 0 ? in_flight - 1 : 0;
            }
        }
    }
    result.lost = std::max(0, std::min(sent, count) - result.answered);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

std::string PasswordOf(int i) {
    return "password-" + std::to_string(i * 7919);
}

void Report(const char* what, const PhaseResult& r) {
    std::printf("%-34s %8d answered %6d lost %8d as expected  %7.2f s  %9.0f per second\n", what,
                r.answered, r.lost, r.expected_replies, r.seconds, r.rate());
    std::fflush(stdout);
}

bool IsRegistered(const std::string& reply) {
    return reply == std::string("\x91\x00", 2);
}

bool IsFound(const std::string& reply) {
    return reply.size() > 2 && reply[0] == '\x93' && reply[1] == 0;
}

// 50 sources claiming new names as fast as `per_source_per_second` each, until `stop`; counts
// the answers by result.
struct Flood {
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::atomic<int> registered{0};
    std::atomic<int> refused{0};

    void Run(uint16_t port, const std::string& prefix, int per_source_per_second,
             std::chrono::seconds limit) {
        constexpr int kSources = 50;
        std::vector<net::UdpSocket> sources(kSources);
        for (net::UdpSocket& s : sources) {
            if (!s.Open() || !s.Bind(0) || !s.Connect("127.0.0.1", port))
                return;
        }
        const std::array<uint8_t, 4> local{192, 168, 1, 3};
        const auto spacing = std::chrono::microseconds(1000000 / per_source_per_second);
        const auto start = Clock::now();
        auto next = start;
        int round = 0;
        while (!stop && Clock::now() - start < limit) {
            for (int s = 0; s < kSources; ++s) {
                const std::string name =
                    prefix + "flood-" + std::to_string(s) + "-" + std::to_string(round);
                if (sources[static_cast<size_t>(s)].Send(
                        voxling::BuildRegister(name, "flood-password", local, 11676)) > 0)
                    ++sent;
            }
            ++round;
            next += spacing;
            while (Clock::now() < next && !stop) {
                for (net::UdpSocket& source : sources) {
                    for (std::string reply = source.Receive(64); !reply.empty();
                         reply = source.Receive(64))
                        (IsRegistered(reply) ? registered : refused)++;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: voxserver_load PATH_TO_VOXSERVER [NAMES] [--threads N] "
                     "[--store redis://HOST:PORT[/DB]] [--production-claims N] "
                     "[--flood-seconds S]\n");
        return 2;
    }
    const std::string program = argv[1];
    int names = 100000;
    int production_claims = 20;
    int threads = 1;
    int flood_seconds = 3;
    std::string store;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool has_value = i + 1 < argc;
        if (option == "--production-claims" && has_value)
            production_claims = std::max(0, std::min(std::atoi(argv[++i]), 1000));
        else if (option == "--threads" && has_value)
            threads = std::max(1, std::min(std::atoi(argv[++i]), 64));
        else if (option == "--store" && has_value)
            store = argv[++i];
        else if (option == "--flood-seconds" && has_value)
            flood_seconds = std::max(0, std::min(std::atoi(argv[++i]), 30));
        else if (i == 2 && option[0] != '-')
            names = std::max(1, std::min(std::atoi(argv[i]), 1000000));
        else {
            std::fprintf(stderr, "voxserver_load: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    PinTo(0, kGeneratorCore);
    std::vector<std::string> common = {"--threads", std::to_string(threads)};
    if (!store.empty()) {
        // The store keeps the names of earlier runs and phases (claims for good, registrations
        // for their lifetime), and its limits count them all: none here. Use a database of its
        // own for the benchmark.
        common.insert(common.end(), {"--store", store, "--max-users", "100000000",
                                     "--max-accounts", "100000000"});
    }
    // A store may hold the names of an earlier run: this run's names are its own.
    const std::string prefix = store.empty() ? "user" : "u" + std::to_string(getpid()) + "-";
    const auto name_of = [&](int i) { return prefix + std::to_string(i); };
    const bool pin_server = threads == 1;

    char folder_pattern[] = "/tmp/voxserver_load.XXXXXX";
    if (!mkdtemp(folder_pattern))
        return 1;
    const std::string folder = folder_pattern;
    const std::array<uint8_t, 4> local{192, 168, 1, 2};
    PhaseSettings spread;
    spread.sockets = 8;

    // Many names with the cheapest Argon2id and no limit on new names, so that the directory
    // itself is what is measured.
    std::vector<std::string> cheap = {"--argon-ops", "1", "--argon-mem", "8192",
                                      "--max-users", std::to_string(names), "--max-accounts",
                                      std::to_string(names), "--claims-per-second", "0"};
    cheap.insert(cheap.end(), common.begin(), common.end());  // later options win
    std::optional<Server> server = StartServer(program, folder, cheap, pin_server);
    if (!server) {
        std::fprintf(stderr, "voxserver_load: the server did not start\n");
        return 1;
    }
    std::printf("voxserver pid %d on UDP 127.0.0.1:%u, %d thread(s)%s, store: %s; %d names\n",
                static_cast<int>(server->pid), server->port, threads,
                pin_server ? " pinned to one core" : " on every core",
                store.empty() ? "memory" : store.c_str(), names);
    std::printf("VmRSS at start: %ld kB\n", VmRssKb(server->pid));
    // Fewer claims in flight than the claim pool's queue holds.
    PhaseSettings claiming = spread;
    claiming.window = 16;
    Report("claims (Argon2id at its minimum)",
           RunPhase(
               server->port, names,
               [&](int i) { return voxling::BuildRegister(name_of(i), PasswordOf(i), local, 11676); },
               IsRegistered, claiming));
    std::printf("VmRSS with %d names registered: %ld kB\n", names, VmRssKb(server->pid));
    Report("renewals (keyed-tag check)",
           RunPhase(
               server->port, names,
               [&](int i) { return voxling::BuildRegister(name_of(i), PasswordOf(i), local, 11676); },
               IsRegistered, spread));
    std::mt19937 random(5);
    std::vector<int> order(static_cast<size_t>(names));
    for (int i = 0; i < names; ++i)
        order[static_cast<size_t>(i)] = static_cast<int>(random() % static_cast<unsigned>(names));
    Report("look-ups of registered names",
           RunPhase(
               server->port, names,
               [&](int i) { return voxling::BuildLookup(name_of(order[static_cast<size_t>(i)])); },
               IsFound, spread));
    Report("wrong passwords (keyed-tag check)",
           RunPhase(
               server->port, std::min(names, 20000),
               [&](int i) { return voxling::BuildRegister(name_of(i), "wrong", local, 11676); },
               [](const std::string& reply) { return reply == std::string("\x91\x02", 2); },
               spread));
    std::printf("VmRSS at the end: %ld kB\n", VmRssKb(server->pid));
    std::printf("server exit status: %d\n", Stop(*server));

    // Look-ups from one asker while 50 sources claim new names at the production cost.
    if (flood_seconds > 0) {
        files::Remove(folder + "/accounts.txt");
        std::optional<Server> flooded = StartServer(program, folder, common, pin_server);
        if (flooded) {
            PhaseSettings slow;
            slow.window = 1;
            slow.reply_wait_ms = kSlowReplyWaitMs;
            const std::string asked = prefix + "asked";
            RunPhase(
                flooded->port, 1,
                [&](int) { return voxling::BuildRegister(asked, "pw", local, 11676); },
                IsRegistered, slow);
            PhaseSettings timed;
            timed.limit = std::chrono::seconds(flood_seconds);
            const auto lookups = [&](int) { return voxling::BuildLookup(asked); };
            const PhaseResult before = RunPhase(flooded->port, 100000000, lookups, IsFound, timed);
            Report("look-ups, one asker, no flood", before);
            Flood flood;
            std::thread flooding([&] {
                flood.Run(flooded->port, prefix, 10, std::chrono::seconds(flood_seconds + 5));
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the flood is on
            const PhaseResult during = RunPhase(flooded->port, 100000000, lookups, IsFound, timed);
            flood.stop = true;
            flooding.join();
            Report("look-ups, one asker, during flood", during);
            std::printf("flood: %d new names sent from 50 sources, %d claimed, %d refused (3), "
                        "rest unanswered\n",
                        flood.sent.load(), flood.registered.load(), flood.refused.load());
            // The pool may still be hashing what it queued: let it finish, then measure again,
            // so that a drift of the machine's load shows.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            const PhaseResult after = RunPhase(flooded->port, 100000000, lookups, IsFound, timed);
            Report("look-ups, one asker, after flood", after);
            const double calm = (before.rate() + after.rate()) / 2;
            std::printf("look-up rate during the flood: %.2f of the rate before and after\n",
                        calm > 0 ? during.rate() / calm : 0.0);
            std::printf("server exit status: %d\n", Stop(*flooded));
        }
    }

    // A few claims at the production cost (libsodium's interactive limits), a second server.
    if (production_claims > 0) {
        files::Remove(folder + "/accounts.txt");
        std::optional<Server> production = StartServer(program, folder, common, pin_server);
        PhaseSettings slow;
        slow.window = 1;
        slow.reply_wait_ms = kSlowReplyWaitMs;
        const std::string production_prefix = prefix + "p";
        const auto claim = [&](int i) {
            return voxling::BuildRegister(production_prefix + std::to_string(i), PasswordOf(i),
                                          local, 11676);
        };
        if (production) {
            Report("claims (interactive Argon2id)",
                   RunPhase(production->port, production_claims, claim, IsRegistered, slow));
            Stop(*production);
            // A restarted server knows no tags yet: the first renewal of each name runs
            // Argon2id once.
            std::optional<Server> restarted = StartServer(program, folder, common, pin_server);
            if (restarted) {
                Report("first renewals after a restart",
                       RunPhase(restarted->port, production_claims, claim, IsRegistered, slow));
                Stop(*restarted);
            }
        }
    }
    files::Remove(folder + "/accounts.txt");
    files::Remove(folder + "/server.log");
    rmdir(folder.c_str());
    return 0;
}
