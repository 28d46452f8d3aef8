// Moves a file (20 MB unless told) between two transfer engines on loopback and prints the rate
// and the receiver's peak memory. The receiver runs in a child process so that its memory is its
// own. Not a test: run it by hand (build/<dir>/bin/transfer_bench [--paced] [MEGABYTES]).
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

// Counted in mebibytes: main multiplies by 1024 * 1024, so the default 20 becomes 20971520 bytes.
constexpr uint64_t kDefaultMegabytes = 20;
// Bounds the receiver's wait; main's alarm allows 30 s more, so the child's own deadline comes
// first.
constexpr int kDeadlineSeconds = 600;  // the whole run, whatever happens

// Each side uses these options: the receiver passes port 0 and its own thread, while the sender
// passes the child's listening port without one.
TransferOptions Options(uint16_t port, bool paced, bool own_thread) {
    TransferOptions options;
    options.port = port;
    options.loopback_only = true;
    options.own_thread = own_thread;
    options.paced = paced;
    return options;
}

// Engine callbacks can arrive on another thread than the one polling received(), so every field is
// read and written under mutex_.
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

// ru_maxrss is in kilobytes on Linux; with RUSAGE_CHILDREN it covers only children already waited
// for, which is why main asks after waitpid.
long PeakKb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The receiving side: reports its port through `port_pipe`, serves one file, exits.
int RunReceiver(const std::string& inbox, bool paced, int port_pipe) {
    // Read before the engine exists, so the difference printed below is the growth the transfer
    // caused.
    const long start_kb = PeakKb(RUSAGE_SELF);
    BenchSink sink;
    TransferEngine receiver(sink, SystemClock(), SystemHostResolver(), Options(0, paced, true));
    receiver.SetReceiveFolder(inbox);
    if (!receiver.StartReceiving())
        return 2;
    // Port 0 was requested, so the real port is known only once listening; the parent blocks in
    // read until these two bytes arrive.
    const uint16_t port = receiver.ListeningPort();
    if (write(port_pipe, &port, sizeof port) != sizeof port)
        return 2;
    close(port_pipe);
    const auto start = std::chrono::steady_clock::now();
    // Polls every 20 ms; a run that never receives ends after kDeadlineSeconds and reports failure
    // through the exit status.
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
    int arg = 1;
    const bool paced = argc > arg && std::strcmp(argv[arg], "--paced") == 0;
    if (paced)
        ++arg;
    // An optional count follows --paced, which is recognised only as the first argument.
    const uint64_t kFileBytes =
        (argc > arg ? std::strtoull(argv[arg], nullptr, 10) : kDefaultMegabytes) * 1024 * 1024;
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
        // One 1 MiB block is written repeatedly, so 20 MB means 20 writes of the same byte
        // pattern.
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31 + 7);
        for (uint64_t done = 0; done < kFileBytes; done += block.size())
            writer.Write(block);
    }

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return 2;
    // The child closes the read end, serves one file and leaves through _exit with RunReceiver's
    // result.
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        _exit(RunReceiver(inbox, paced, pipe_ends[1]));
    }
    // Closing the parent's write end matters: if the child dies before reporting, read sees end of
    // file and main returns 2 instead of hanging.
    close(pipe_ends[1]);
    uint16_t port = 0;
    if (read(pipe_ends[0], &port, sizeof port) != sizeof port)
        return 2;

    BenchSink sink;
    TransferEngine sender(sink, SystemClock(), SystemHostResolver(), Options(port, paced, false));
    const auto start = std::chrono::steady_clock::now();
    // send_seconds covers only this call; total_seconds also waits for the child, so it includes
    // the receiver finishing the file.
    const bool sent = sender.SendOneFile(source, MakeEntry("127.0.0.1", "<LOCAL____HOST>"));
    const double send_seconds = SecondsSince(start);
    int status = 0;
    waitpid(child, &status, 0);
    const double total_seconds = SecondsSince(start);
    // Success needs both the child's exit status 0 and a received copy exactly kFileBytes long.
    const bool received = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                          files::Size(inbox + "/payload.bin") == kFileBytes;

    std::printf("pace: %s\n",
                paced ? "the old fixed pauses (--paced)" : "as fast as loopback takes it");
    std::printf("sender: %s, %s\n", sent ? "sent" : "FAILED", sink.figures().c_str());
    // The rate uses the total time: 20971520 bytes received whole in 2 s prints 10240 KB/s.
    std::printf("moved %llu bytes: sent in %.2f s, received whole in %.2f s: %.0f KB/s\n",
                static_cast<unsigned long long>(kFileBytes), send_seconds, total_seconds,
                static_cast<double>(kFileBytes) / 1024.0 / total_seconds);
    std::printf("receiver child peak memory (getrusage): %ld KB\n", PeakKb(RUSAGE_CHILDREN));
    std::printf("result: %s\n", sent && received ? "file complete" : "FAILED");
    // Deletes the temporary folder with both the source and the received copy.
    std::filesystem::remove_all(folder);
    return sent && received ? 0 : 1;
}
