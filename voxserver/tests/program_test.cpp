// The voxserver program itself: it serves over loopback, and SIGTERM or SIGINT ends it cleanly
// with the claimed names written out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/net.h"
#include "fakes/temp_folder.h"
#include "fakes/test_paths.h"
#include "redis_test_server.h"
#include "test_support.h"
#include "voxling/datagram.h"

// Passed to posix_spawn, so the child starts with the test's environment.
extern char** environ;

namespace {

// The program started with its standard output on a pipe; killed if a test leaves it running.
class RunningServer {
  public:
    // The child's standard output is the pipe's write end, and the child does not inherit the read
    // end. The program's path goes in front as argv[0]. If the pipe or the spawn fails, pid_ stays
    // -1 and started() is false.
    explicit RunningServer(std::vector<std::string> arguments) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        arguments.insert(arguments.begin(), BesideProgram(VOXSERVER_PROGRAM));
        // The pointers refer into the `arguments` strings, which outlive the spawn call. The
        // trailing nullptr ends argv as posix_spawn requires.
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent keeps only the read end, so a read returns 0 once the child's output is
        // closed. NextLine takes that as the end.
        close(pipe_ends[1]);
        output_ = pipe_ends[0];
    }
    // After a successful StopWith, pid_ is -1, so a child that has already been reaped is not
    // signalled again.
    ~RunningServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }

    // The next line of its output, waiting at most five seconds; empty when none came.
    std::string NextLine() {
        // Whole lines already buffered are returned first. Otherwise the loop polls for 100 ms and
        // reads at most 512 bytes. An end of output or a read error returns an empty string early,
        // and so does the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            pollfd waiting{output_, POLLIN, 0};
            if (poll(&waiting, 1, 100) <= 0)
                continue;
            char chunk[512];
            const ssize_t n = read(output_, chunk, sizeof chunk);
            if (n <= 0)
                break;
            buffered_.append(chunk, static_cast<size_t>(n));
        }
        return {};
    }

    // Sends `signal_number` and waits (at most five seconds) for the exit status; -1 on timeout.
    int StopWith(int signal_number) {
        kill(pid_, signal_number);
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child has been reaped, so the destructor must not signal its pid.
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    bool started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
};

// The number at the end of a log line such as "... listening on UDP port 40123".
uint16_t PortOf(const std::string& line) {
    // For "... listening on UDP port 40123" the text after the last space is "40123". A line with
    // no space, including the empty line NextLine gives on timeout, yields 0.
    const size_t space = line.rfind(' ');
    return space == std::string::npos ? 0
                                      : static_cast<uint16_t>(std::stoi(line.substr(space + 1)));
}

// Sends the datagram once and then waits through up to 200 receive attempts. Any failed socket
// step, or no reply at all, returns an empty string.
std::string ExchangeWith(uint16_t port, const std::string& datagram) {
    net::UdpSocket client;
    if (!client.Open() || !client.Bind(0) || !client.Connect("127.0.0.1", port))
        return {};
    client.Send(datagram);
    for (int i = 0; i < 200; ++i) {
        std::string reply = client.Receive(2000);
        if (!reply.empty())
            return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(ProgramTest, ServesAndEndsCleanlyOnEachSignal) {
    // Each signal gets a fresh folder and a fresh program, so the accounts file checked at the end
    // comes from that run alone.
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        TempFolder folder;
        const std::string accounts = folder / "accounts.txt";
        RunningServer server({"--port", "0", "--accounts", accounts, "--argon-ops", "1",
                              "--argon-mem", "8192", "--rate", "0"});
        ASSERT_TRUE(server.started());
        // With --port 0 the system picks the UDP port, and the program's first output line reports
        // it.
        const uint16_t port = PortOf(server.NextLine());
        ASSERT_NE(port, 0);
        const std::string registered =
            ExchangeWith(port, voxling::BuildRegister("ann", "pw", {10, 0, 0, 5}, 11676));
        EXPECT_EQ(registered, std::string("\x91\x00", 2));
        const auto found =
            voxling::ParseLookupReply(ExchangeWith(port, voxling::BuildLookup("ann")));
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->found);
        // Exit code 0 shows the program handled the signal and exited itself, rather than being
        // ended by it.
        EXPECT_EQ(server.StopWith(signal_number), 0);
        const std::optional<std::string> written = files::Read(accounts);
        ASSERT_TRUE(written);
        // The file is read only after the program has stopped. It must begin with the header line
        // and then ann's entry with an argon2id hash. rfind at position 0 is a starts-with test.
        EXPECT_EQ(written->rfind("voxserver accounts 1\r\nann $argon2id$", 0), 0u) << *written;
    }
}

TEST(ProgramTest, ServesHttpPagesOnItsSecondPort) {
    TempFolder folder;
    const std::string list = folder / "voxservers.txt";
    ASSERT_TRUE(files::Write(list, "127.0.0.1:11676\n"));
    RunningServer server({"--port", "0", "--http", "0", "--servers-file", list, "--accounts",
                          folder / "accounts.txt"});
    ASSERT_TRUE(server.started());
    ASSERT_NE(PortOf(server.NextLine()), 0);
    // The HTTP port is reported on the second output line, after the UDP one.
    const uint16_t http_port = PortOf(server.NextLine());
    ASSERT_NE(http_port, 0);
    net::TcpSocket client;
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Connect("127.0.0.1", http_port, 2000));
    ASSERT_TRUE(client.SendAll("GET /voxling/voxservers.txt HTTP/1.0\r\nHost: x\r\n\r\n"));
    const std::string reply = ReceiveUntilClosed(client);
    EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 16), "127.0.0.1:11676\n");
    EXPECT_EQ(server.StopWith(SIGTERM), 0);
}

// Two front-end programs over one store, each with two reader threads: a name claimed through
// one is found and renewed through the other; no accounts file is written.
TEST(ProgramTest, FrontEndsShareAStore) {
    SKIP_WITHOUT_REDIS();
    RedisTestServer redis;
    ASSERT_TRUE(redis.Start());
    TempFolder folder;
    std::vector<std::unique_ptr<RunningServer>> servers;
    std::vector<uint16_t> ports;
    for (int i = 0; i < 2; ++i) {
        // Both front ends are given the same store URL and the same accounts path, with two reader
        // threads each.
        servers.push_back(std::make_unique<RunningServer>(std::vector<std::string>{
            "--port", "0", "--store", redis.url(), "--threads", "2", "--accounts",
            folder / "accounts.txt", "--argon-ops", "1", "--argon-mem", "8192", "--rate", "0"}));
        ASSERT_TRUE(servers.back()->started());
        ports.push_back(PortOf(servers.back()->NextLine()));
        ASSERT_NE(ports.back(), 0);
    }
    // The name is claimed through the first front end and then looked up through the second.
    EXPECT_EQ(ExchangeWith(ports[0], voxling::BuildRegister("ann", "pw", {10, 0, 0, 5}, 11676)),
              std::string("\x91\x00", 2));
    const auto found = voxling::ParseLookupReply(ExchangeWith(ports[1], voxling::BuildLookup("ann")));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->found);
    EXPECT_EQ(ExchangeWith(ports[1], voxling::BuildRegister("ann", "pw", {10, 0, 0, 5}, 11676)),
              std::string("\x91\x00", 2));
    EXPECT_EQ(ExchangeWith(ports[1], voxling::BuildRegister("ann", "px", {10, 0, 0, 5}, 11676)),
              std::string("\x91\x02", 2));
    for (auto& server : servers)
        EXPECT_EQ(server->StopWith(SIGTERM), 0);
    // With a store in use, no accounts file exists even after both programs stop cleanly.
    EXPECT_FALSE(files::IsFile(folder / "accounts.txt"));
}

}  // namespace
