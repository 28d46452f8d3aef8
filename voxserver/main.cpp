// voxserver: the directory server as a Linux program. One thread per UDP socket answers the
// directory, a small pool hashes new names, the optional HTTP pages have a thread of their own,
// and the main thread keeps the periodic duties. SIGINT and SIGTERM end it after writing the
// accounts.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "voxserver/accounts.h"
#include "voxserver/directory_server.h"
#include "voxserver/http_pages.h"
#include "voxserver/options.h"
#include "voxserver/texts.h"

namespace {

// How long the loops wait at most before they look at the stop flag and the periodic duties.
constexpr int kWaitMs = 200;
constexpr size_t kDatagramsPerRound = 256;
// Argon2id threads may hold this much memory at once (64 MB each at the interactive cost).
constexpr size_t kClaimMemoryBudget = size_t{256} << 20;

std::atomic<bool> stop_requested{false};

void OnSignal(int) {
    stop_requested = true;
}

// Log lines on standard output with the date and time in front; a service manager keeps them.
class StdoutLog final : public voxserver::ServerLog {
  public:
    void Line(const std::string& text) override {
        const LocalTime now = SystemClock().Now();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year, now.month,
                      now.day, now.hour, now.minute, now.second);
        std::lock_guard<std::mutex> lock(mutex_);
        std::cout << stamp << text << '\n' << std::flush;
    }

  private:
    std::mutex mutex_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace voxserver;
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    // The accounts file holds password hashes: only the server's own user reads it.
    umask(077);

    PasswordHasher hasher(options.hash_cost);
    if (!hasher.ready()) {
        std::cerr << kSodiumFailed << '\n';
        return 1;
    }
    // With a store, claims live there: no accounts file is read or written.
    std::optional<Accounts> accounts = Accounts();
    if (options.directory.store.empty()) {
        std::string error;
        accounts = Accounts::Load(options.directory.accounts_path, error);
        if (!accounts) {
            std::cerr << kProgramPrefix << options.directory.accounts_path << ": " << error
                      << '\n';
            return 1;
        }
    }

    StdoutLog log;
    DirectoryConfig config = options.directory;
    config.claim_workers = ClaimWorkersFor(std::max(1u, std::thread::hardware_concurrency()),
                                           hasher.memory(), kClaimMemoryBudget);
    DirectoryServer directory(config, *accounts, hasher, log, SystemClock());
    if (!directory.Open(options.port)) {
        std::cerr << kBindFailed << options.port << '\n';
        return 1;
    }
    HttpServer http(options.servers_file, log, SystemClock());
    if (options.http_port && !http.Listen(*options.http_port)) {
        std::cerr << kHttpBindFailed << *options.http_port << '\n';
        return 1;
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    log.Line(std::string(kLogStarted) + std::to_string(directory.port()));
    std::thread http_thread;
    if (options.http_port) {
        log.Line(std::string(kLogHttpStarted) + std::to_string(http.port()));
        http_thread = std::thread([&http] {
            while (!stop_requested)
                http.Serve(kWaitMs);
        });
    }
    log.Line(std::string(kLogWorkers) + std::to_string(directory.sockets()) +
             std::string(kLogClaimWorkers) + std::to_string(config.claim_workers));
    if (!options.directory.store.empty()) {
        log.Line(std::string(kLogStoreUsed) + options.directory.store);
        directory.ConnectStore();
    }

    std::vector<std::thread> readers;
    for (size_t i = 0; i < directory.sockets(); ++i) {
        readers.emplace_back([&directory, i] {
            pollfd waiting{static_cast<int>(directory.handle(i)), POLLIN, 0};
            while (!stop_requested) {
                waiting.revents = 0;
                if (poll(&waiting, 1, kWaitMs) > 0)
                    directory.ServeWaitingOn(i, kDatagramsPerRound);
            }
        });
    }
    while (!stop_requested) {
        poll(nullptr, 0, kWaitMs);
        directory.Tick();
    }
    for (std::thread& reader : readers)
        reader.join();
    if (http_thread.joinable())
        http_thread.join();
    directory.StopClaims();
    const bool saved = directory.Flush();
    log.Line(std::string(kLogStopped));
    return saved ? 0 : 1;
}
