// Moves a 20 MB file between two transfer engines on loopback and prints the rate and the
// receiver's peak memory. The receiver runs in a child process so that its memory is its own.
// Not a test: run it by hand (build/<dir>/bin/transfer_bench [--paced]).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "addressbook/address_entry.h"
#include "common/files.h"
#include "common/net.h"
#include "sendfile/transfer_engine.h"

namespace {

constexpr uint64_t kFileBytes = 20ull * 1024 * 1024;
constexpr int kDeadlineSeconds = 300;  // the whole run, whatever happens
// Without --paced every protocol pause is this many times shorter, so that the run measures
// the engine rather than its deliberate pacing (8192 bytes per 50 ms).
constexpr uint32_t kPauseDivisor = 50;

class BenchClock final : public Clock {
  public:
    explicit BenchClock(uint32_t divisor) : divisor_(divisor) {}
    uint64_t NowMs() override { return SystemClock().NowMs(); }
    LocalTime Now() override { return SystemClock().Now(); }
    std::string DateText(const LocalTime& when) override { return SystemClock().DateText(when); }
    std::string TimeText(const LocalTime& when) override { return SystemClock().TimeText(when); }
    void SleepMs(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t{ms} * 1000 / divisor_));
    }

  private:
    uint32_t divisor_;
};

class BenchSink final : public TransferSink {
  public:
    void Log(const std::string&) override {}
    void Status(const std::string& text) override {
        std::lock_guard lock(mutex_);
        status_ = text;
    }
    void ShowRate(const std::string& text) override {
        std::lock_guard lock(mutex_);
        rate_ = text;
    }
    void FileReceived(const std::string&, const std::string&) override {
        std::lock_guard lock(mutex_);
        received_ = true;
    }
    bool received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::string figures() {
        std::lock_guard lock(mutex_);
        return status_ + ", rate shown " + rate_;
    }

  private:
    std::mutex mutex_;
    std::string status_;
    std::string rate_;
    bool received_ = false;
};

long PeakKb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The receiving side: reports its port through `port_pipe`, serves one file, exits.
int RunReceiver(const std::string& inbox, uint32_t divisor, int port_pipe) {
    const long start_kb = PeakKb(RUSAGE_SELF);
    BenchClock clock(divisor);
    BenchSink sink;
    TransferEngine receiver(sink, clock, SystemHostResolver(), TransferOptions{0, true, true});
    receiver.SetReceiveFolder(inbox);
    if (!receiver.StartReceiving())
        return 2;
    const uint16_t port = receiver.ListeningPort();
    if (write(port_pipe, &port, sizeof port) != sizeof port)
        return 2;
    close(port_pipe);
    const auto start = std::chrono::steady_clock::now();
    while (!sink.received() && SecondsSince(start) < kDeadlineSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("receiver: %s\n", sink.figures().c_str());
    std::printf("receiver: peak memory %ld KB (%ld KB at its start, so %ld KB for the transfer)\n",
                PeakKb(RUSAGE_SELF), start_kb, PeakKb(RUSAGE_SELF) - start_kb);
    std::fflush(stdout);  // the child leaves with _exit, which does not flush
    return sink.received() ? 0 : 1;
}

}  // namespace

// The sanitized build keeps freed blocks aside (256 MB by default), which would show as the
// receiver's memory; the figure should be the engine's own.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}

int main(int argc, char** argv) {
    const bool paced = argc > 1 && std::strcmp(argv[1], "--paced") == 0;
    const uint32_t divisor = paced ? 1 : kPauseDivisor;
    alarm(kDeadlineSeconds + 30);  // a hung run ends here

    char pattern[] = "/tmp/qbbench.XXXXXX";
    if (!mkdtemp(pattern))
        return 2;
    const std::string folder = pattern;
    const std::string outbox = folder + "/out";
    const std::string inbox = folder + "/in";
    files::MakeFolder(outbox);
    files::MakeFolder(inbox);
    const std::string source = outbox + "/payload.bin";
    {
        files::Writer writer;
        if (!writer.CreateNew(source))
            return 2;
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31 + 7);
        for (uint64_t done = 0; done < kFileBytes; done += block.size())
            writer.Write(block);
    }

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return 2;
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        _exit(RunReceiver(inbox, divisor, pipe_ends[1]));
    }
    close(pipe_ends[1]);
    uint16_t port = 0;
    if (read(pipe_ends[0], &port, sizeof port) != sizeof port)
        return 2;

    BenchClock clock(divisor);
    BenchSink sink;
    TransferEngine sender(sink, clock, SystemHostResolver(), TransferOptions{port, true, false});
    const auto start = std::chrono::steady_clock::now();
    const bool sent = sender.SendOneFile(source, MakeEntry("127.0.0.1", "<LOCAL____HOST>"));
    const double send_seconds = SecondsSince(start);
    int status = 0;
    waitpid(child, &status, 0);
    const double total_seconds = SecondsSince(start);
    const bool received = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                          files::Size(inbox + "/payload.bin") == kFileBytes;

    std::printf("pauses: %s\n",
                paced ? "as the protocol sets them" : "divided by 50 (--paced for the real ones)");
    std::printf("sender: %s, %s\n", sent ? "sent" : "FAILED", sink.figures().c_str());
    std::printf("moved %llu bytes: sent in %.2f s, received whole in %.2f s: %.0f KB/s\n",
                static_cast<unsigned long long>(kFileBytes), send_seconds, total_seconds,
                static_cast<double>(kFileBytes) / 1024.0 / total_seconds);
    std::printf("receiver child peak memory (getrusage): %ld KB\n", PeakKb(RUSAGE_CHILDREN));
    std::printf("result: %s\n", sent && received ? "file complete" : "FAILED");
    std::filesystem::remove_all(folder);
    return sent && received ? 0 : 1;
}
