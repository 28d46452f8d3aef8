// Both roles of the file transfer engine over real loopback sockets: two engines, or one engine
// and a hand-made peer, on ports the system picks. The engines' waits run on fake clocks, through
// a link that may also take every send only in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "addressbook/address_entry.h"
#include "common/files.h"
#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_host_resolver.h"
#include "fakes/fake_transfer_sink.h"
#include "fakes/temp_folder.h"
#include "sendfile/transfer_engine.h"
#include "sendfile/transfer_header.h"

namespace {

using Texts = std::vector<std::string>;

// Hand-made peers connect here; every engine in these tests is also set to loopback only.
constexpr char kLoopback[] = "127.0.0.1";

// A fake clock whose pauses also let a millisecond of real time pass, so that loopback connects
// and sends settle, and that runs a test's action once fake time reaches a given moment.
class ScriptedClock final : public Clock {
  public:
    // The time queries pass straight to the fake clock; only SleepMs adds anything.
    uint64_t NowMs() override { return fake_.NowMs(); }
    LocalTime Now() override { return fake_.Now(); }
    std::string DateText(const LocalTime& when) override { return fake_.DateText(when); }
    std::string TimeText(const LocalTime& when) override { return fake_.TimeText(when); }
    // Fake time moves by the whole pause, but only one real millisecond passes, so a wait of
    // seconds on the fake clock still gives loopback a moment to deliver.
    void SleepMs(uint32_t ms) override {
        fake_.SleepMs(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // std::exchange clears the action before calling it, so it runs exactly once, on the first
        // pause that reaches its moment.
        if (action_ && fake_.NowMs() >= action_at_ms_)
            std::exchange(action_, nullptr)();
    }

    // Only one action can be pending, and a second call replaces the first. For example, At(6000,
    // send) fires on the first pause that takes fake time to 6000 ms or later.
    void At(uint64_t ms, std::function<void()> action) {
        action_at_ms_ = ms;
        action_ = std::move(action);
    }

  private:
    FakeClock fake_;
    // Meaningless while action_ is empty.
    uint64_t action_at_ms_ = 0;
    std::function<void()> action_;
};

// The network as a test sees it: the real socket, but a wait that finds nothing lets the whole
// wait pass on the fake clock (after a real moment for loopback to settle), and each send after
// the header takes at most the next size of `send_sizes`, in turn. (The header stays whole, as a
// send of 512 bytes on a real connection does: the receiver reads it with one call.)
class TestLink final : public TransferLink {
  public:
    // Holds references, so the socket and the clock must outlive the link. The sizes are cycled,
    // starting from the first one for each new link.
    TestLink(net::TcpSocket& socket, Clock& clock, std::vector<size_t> send_sizes)
        : socket_(socket), clock_(clock), send_sizes_(std::move(send_sizes)) {}

    // A nonzero wait first looks for up to 2 ms of real time. If nothing is ready, the whole
    // timeout is charged to the fake clock (which may fire a scripted action) and the socket is
    // checked once more without waiting. So a silent 1000 ms wait costs about 3 ms of real time. A
    // zero timeout stays a plain poll.
    net::Readiness Wait(bool for_writing, uint32_t timeout_ms) override {
        net::Readiness r = socket_.Wait(for_writing, timeout_ms == 0 ? 0 : 2);
        if (timeout_ms == 0 || r.readable || r.writable || r.error)
            return r;
        clock_.SleepMs(timeout_ms);
        return socket_.Wait(for_writing, 0);
    }
    int64_t SendSome(std::string_view data) override {
        // Until 512 bytes have gone, sends stay whole. After that, each call is cut to the next
        // size, and next_ wraps around the list: with {1, 2, 3}, the fourth cut is 1 byte again.
        if (!send_sizes_.empty() && sent_ >= 512)
            data = data.substr(0, send_sizes_[next_++ % send_sizes_.size()]);
        const int64_t n = socket_.SendSome(data);
        // Only bytes the socket took move sent_, so a zero or negative result leaves the header
        // boundary where it was.
        if (n > 0)
            sent_ += static_cast<uint64_t>(n);
        return n;
    }
    net::TcpSocket::ReceiveStatus ReceiveInto(char* buffer, size_t capacity, size_t* got) override {
        return socket_.ReceiveInto(buffer, capacity, got);
    }

  private:
    net::TcpSocket& socket_;
    Clock& clock_;
    std::vector<size_t> send_sizes_;
    // Counts the cut sends, so that next_ modulo the list size picks the next size.
    size_t next_ = 0;
    // Bytes taken on this connection, used only to tell the header from the content.
    uint64_t sent_ = 0;
};

// Options for an engine on `port` whose waits pass on `clock`.
TransferOptions Options(uint16_t port, Clock& clock, bool paced = false,
                        std::vector<size_t> send_sizes = {}) {
    TransferOptions options;
    options.port = port;
    options.loopback_only = true;
    // This engine serves no connection on a thread of its own; the tests serve incoming
    // connections by calling PollReceiver.
    options.own_thread = false;
    options.paced = paced;
    // The clock is captured by reference and must outlive the engine. The sizes are copied into
    // the factory, so every connection gets a fresh TestLink whose cycle and byte count start at
    // zero.
    options.link = [&clock, send_sizes](net::TcpSocket& socket) {
        return std::make_unique<TestLink>(socket, clock, send_sizes);
    };
    return options;
}

// A size field of a header as a peer may write it.
std::string Header(const std::string& name, const std::string& size_text) {
    // Pads each field with spaces to 256 characters, giving the 512-byte header. For example,
    // Header("C:\\a.txt", "3") is the 8-character name, 248 spaces, "3" and 255 spaces.
    return name + std::string(256 - name.size(), ' ') + size_text +
           std::string(256 - size_text.size(), ' ');
}

std::string Bytes(size_t count) {
    std::string data(count, '\0');
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

class TransferEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(net::NetStartup());
        // The folder box holds a folder without its final separator ("C:\DOWNLOAD").
        inbox = dir.path().substr(0, dir.path().size() - 1);
        // The spaces around the folder are expected to be trimmed: later logs show the inbox
        // without them.
        receiver.SetReceiveFolder(" " + inbox + " ");
        ASSERT_TRUE(receiver.StartReceiving());
        // Port 0 lets the system pick a port, and the sender can be built only once this real port
        // is known, which is why it sits in a std::optional.
        port = receiver.ListeningPort();
        ASSERT_NE(port, 0);
        sender.emplace(sender_sink, sender_clock, resolver, Options(port, sender_clock));
    }

    // A peer written by hand: connected, with `bytes` sent and the connection left open.
    net::TcpSocket Peer(const std::string& bytes) {
        // The returned socket keeps the connection open until it is closed or destroyed; tests
        // close it to act as a sender that hangs up.
        net::TcpSocket peer;
        EXPECT_TRUE(peer.Open());
        EXPECT_TRUE(peer.Connect(kLoopback, port, 2000));
        EXPECT_TRUE(peer.SendAll(bytes));
        return peer;
    }

    // Sends `path` with `engine` while the receiver serves the connection on a thread of its
    // own, for files larger than loopback's buffers. The receiver accepts once the sender has
    // shown a figure: the header is there by then, as its one-second pause makes sure in life.
    bool SendWhileReceiving(TransferEngine& engine, const FakeTransferSink& sink,
                            const std::string& path) {
        // Waits up to about ten real seconds for the sender's first figure, then serves exactly
        // one connection. Without this second thread, a file larger than loopback's buffers would
        // block SendOneFile, because nobody would read.
        std::thread serving([&] {
            for (int i = 0; i < 10000 && sink.statuses().empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            receiver.PollReceiver();
        });
        const bool sent = engine.SendOneFile(path, local_entry);
        // Joined before returning, so the receiver's sink is settled when the caller checks it.
        serving.join();
        return sent;
    }

    bool NoPartFiles() const {
        // The two temporary names the tests expect never to find in the inbox after a transfer,
        // finished or not.
        return !files::IsFile(dir / "~sendfile1.part") && !files::IsFile(dir / "~sendfile2.part");
    }

    TempFolder dir;
    std::string inbox;
    FakeHostResolver resolver;
    ScriptedClock receiver_clock;
    FakeTransferSink receiver_sink;
    // Built in the member list, after dir, resolver, receiver_clock and receiver_sink, which it
    // depends on; the declaration order matters here.
    TransferEngine receiver{receiver_sink, receiver_clock, resolver, Options(0, receiver_clock)};
    uint16_t port = 0;
    ScriptedClock sender_clock;
    FakeTransferSink sender_sink;
    std::optional<TransferEngine> sender;
    // The address book entry the sender dials, pointing at loopback.
    const std::string local_entry = MakeEntry("127.0.0.1", "<LOCAL____HOST>");
};

TEST_F(TransferEngineTest, EmptyFileSendsTheHeaderAlone) {
    TempFolder outbox;
    ASSERT_TRUE(files::Write(outbox / "empty.txt", ""));
    // An older file of the same name waits in the inbox; the empty arrival has to replace it.
    ASSERT_TRUE(files::Write(dir / "empty.txt", "older"));
    // This returns before the receiver is polled: the header waits in loopback's buffers.
    ASSERT_TRUE(sender->SendOneFile(outbox / "empty.txt", local_entry));
    EXPECT_EQ(sender_sink.logs(), (Texts{"Selection to Upload is:\r\nFile Name:  empty.txt\r\n"
                                         "File Size:  0 bytes.\r\n",
                                         "Upload Completed.\r\n"}));
    // With zero bytes of content there is no figure to show.
    EXPECT_EQ(sender_sink.statuses(), Texts{});

    // One poll accepts the waiting connection and serves it to the end.
    receiver.PollReceiver();
    const Texts logs = receiver_sink.logs();
    ASSERT_EQ(logs.size(), 4u);
    EXPECT_TRUE(logs[0].starts_with("Recv Socket #") && logs[0].ends_with(" Open & Listening\r\n"));
    EXPECT_TRUE(logs[1].starts_with("Socket ") && logs[1].ends_with(" Connected and Ready\r\n"));
    // The receipt is split over two log entries: this text, then the path.
    EXPECT_EQ(logs[2], "Received 0 bytes in Folder");
    EXPECT_EQ(logs[3], inbox + "\\empty.txt\r\n");
    EXPECT_EQ(files::Read(dir / "empty.txt"), "");
    ASSERT_EQ(receiver_sink.received().size(), 1u);
    // The reported path uses the platform separator, while the log line above always uses a
    // backslash.
    EXPECT_EQ(receiver_sink.received()[0].path, inbox + files::kPathSeparator + "empty.txt");
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(TransferEngineTest, SixteenKilobytesShowOneFigureEachSide) {
    TempFolder outbox;
    const std::string content = Bytes(16384);
    ASSERT_TRUE(files::Write(outbox / "data.bin", content));
    ASSERT_TRUE(sender->SendOneFile(outbox / "data.bin", local_entry));
    // The whole file goes in one figure, and no fake second has passed on the sender.
    EXPECT_EQ(sender_sink.statuses(), Texts{"Bytes Uploaded = 16384 in 0 seconds"});
    EXPECT_EQ(sender_sink.rates(), Texts{"0"});  // no whole second yet

    receiver.PollReceiver();
    EXPECT_EQ(files::Read(dir / "data.bin"), content);
    // Unlike the sender, the receiver's count of seconds has reached one.
    EXPECT_EQ(receiver_sink.statuses().back(), "Total Bytes Recv = 16384 in 1 seconds");
    EXPECT_EQ(receiver_sink.rates(), Texts{"16384"});  // before the first second: divided by 1
    EXPECT_EQ(receiver_sink.logs().back(), inbox + "\\data.bin\r\n");
}

TEST_F(TransferEngineTest, SendsTakenInPartsOfAnySizeArriveWhole) {
    TempFolder outbox;
    const std::string content = Bytes(300000);  // more than one piece of the file
    ASSERT_TRUE(files::Write(outbox / "parts.bin", content));
    // The cycles cover single bytes, a mixed run, sizes just under 512 and just over 8192, and a
    // large size alternating with a small one.
    const std::vector<size_t> patterns[] = {{1}, {1, 2, 3, 5, 8, 13}, {511}, {8193}, {262143, 7}};
    for (const std::vector<size_t>& sizes : patterns) {
        SCOPED_TRACE("first size " + std::to_string(sizes.front()));
        // Clears the previous round's copy, so each Read below checks what this round wrote.
        files::Remove(dir / "parts.bin");
        // A fresh sink for each round: SendWhileReceiving waits for this sink's first figure, so
        // it must start empty.
        FakeTransferSink sink;
        TransferEngine engine(sink, sender_clock, resolver,
                              Options(port, sender_clock, false, sizes));
        EXPECT_TRUE(SendWhileReceiving(engine, sink, outbox / "parts.bin"));
        EXPECT_EQ(files::Read(dir / "parts.bin"), content);
        EXPECT_EQ(sink.logs().back(), "Upload Completed.\r\n");
        ASSERT_FALSE(sink.statuses().empty());
        EXPECT_TRUE(sink.statuses().back().starts_with("Bytes Uploaded = 300000 in "));
        // The last log entry is the path, so the byte count sits one entry before it.
        EXPECT_EQ(receiver_sink.logs().end()[-2], "Received 300000 bytes in Folder");
    }
}

// Figures reach the window at most every 100 ms, the first and the last always.
TEST_F(TransferEngineTest, FiguresAreShownTenTimesASecondAndAtTheEnd) {
    // Each send takes 1000 bytes and 10 ms of the clock.
    struct SlowLink final : TransferLink {
        // Every send moves the sender's fake clock by 10 ms and takes at most 1000 bytes, so send
        // k ends at 10·k ms. Waits and reads stay real.
        SlowLink(net::TcpSocket& socket, Clock& clock) : socket(socket), clock(clock) {}
        net::Readiness Wait(bool for_writing, uint32_t ms) override {
            return socket.Wait(for_writing, ms);
        }
        int64_t SendSome(std::string_view data) override {
            clock.SleepMs(10);
            return socket.SendSome(data.substr(0, 1000));
        }
        net::TcpSocket::ReceiveStatus ReceiveInto(char* buffer, size_t capacity,
                                                  size_t* got) override {
            return socket.ReceiveInto(buffer, capacity, got);
        }
        net::TcpSocket& socket;
        Clock& clock;
    };
    TempFolder outbox;
    ASSERT_TRUE(files::Write(outbox / "f.bin", Bytes(99500)));
    TransferOptions options = Options(port, sender_clock);
    options.link = [&](net::TcpSocket& socket) {
        return std::make_unique<SlowLink>(socket, sender_clock);
    };
    TransferEngine engine(sender_sink, sender_clock, resolver, options);
    EXPECT_TRUE(SendWhileReceiving(engine, sender_sink, outbox / "f.bin"));

    // 1000 bytes every 10 ms: shown after the 1st, 11th, 21st ... 91st send, then the last.
    Texts counts;
    // Drops " in N seconds", so only the byte counts are compared.
    for (const std::string& status : sender_sink.statuses())
        counts.push_back(status.substr(0, status.find(" in ")));
    Texts expected;
    // Sends 1, 11, …, 91 end at 10, 110, …, 910 ms, ten figures 100 ms apart. Send 100, of the
    // last 500 bytes, ends at 1000 ms, only 90 ms after the 91st, and is shown only because it is
    // the last.
    for (int sends = 1; sends <= 91; sends += 10)
        expected.push_back("Bytes Uploaded = " + std::to_string(sends * 1000));
    expected.push_back("Bytes Uploaded = 99500");
    EXPECT_EQ(counts, expected);
    // One rate for each figure.
    EXPECT_EQ(sender_sink.rates().size(), expected.size());
    EXPECT_EQ(files::Read(dir / "f.bin"), Bytes(99500));
}

// Older copies move 8 KB per send after a 50 ms pause and read 16 KB after a 20 ms pause, and
// show every piece; both directions work with them, with the same texts.
TEST_F(TransferEngineTest, PeersOfTheOldPaceInBothDirections) {
    TempFolder outbox;
    ASSERT_TRUE(files::Write(outbox / "old.bin", Bytes(20000)));
    {
        SCOPED_TRACE("paced sender");
        FakeTransferSink sink;
        // Paced: 20000 bytes leave as 8192, 8192 and 3616, and each piece is shown.
        TransferEngine paced(sink, sender_clock, resolver, Options(port, sender_clock, true));
        EXPECT_TRUE(SendWhileReceiving(paced, sink, outbox / "old.bin"));
        EXPECT_EQ(sink.statuses(), (Texts{"Bytes Uploaded = 8192 in 0 seconds",
                                          "Bytes Uploaded = 16384 in 0 seconds",
                                          "Bytes Uploaded = 20000 in 0 seconds"}));
        EXPECT_EQ(files::Read(dir / "old.bin"), Bytes(20000));
        // The receiver is not paced, yet it still reports the whole file in one second.
        EXPECT_EQ(receiver_sink.statuses().back(), "Total Bytes Recv = 20000 in 1 seconds");
    }
    {
        SCOPED_TRACE("paced receiver");
        ScriptedClock clock;
        FakeTransferSink sink;
        // A second receiver on a system-picked port, on a clock of its own, writing into the same
        // inbox.
        TransferEngine paced(sink, clock, resolver, Options(0, clock, true));
        paced.SetReceiveFolder(inbox);
        ASSERT_TRUE(paced.StartReceiving());
        TransferEngine to_paced(sender_sink, sender_clock, resolver,
                                Options(paced.ListeningPort(), sender_clock));
        ASSERT_TRUE(files::Write(outbox / "new.bin", Bytes(40000)));
        // The test relies on the header and 40000 bytes fitting in loopback's buffers, since the
        // paced receiver is polled only after the send returns.
        ASSERT_TRUE(to_paced.SendOneFile(outbox / "new.bin", local_entry));
        paced.PollReceiver();
        EXPECT_EQ(files::Read(dir / "new.bin"), Bytes(40000));
        // Reads of 16384 bytes: 16384, 32768, then the last 7232, each shown, after the
        // "Monitoring..." posted at start-up.
        EXPECT_EQ(sink.statuses(), (Texts{"Monitoring...", "Total Bytes Recv = 16384 in 1 seconds",
                                          "Total Bytes Recv = 32768 in 1 seconds",
                                          "Total Bytes Recv = 40000 in 1 seconds"}));
        EXPECT_EQ(sink.rates(), (Texts{"16384", "32768", "40000"}));
    }
}

TEST_F(TransferEngineTest, SenderWritesTheHeaderThenTheContent) {
    net::TcpListener capture;
    // A bare listener takes the engine's connection, so the test sees the raw bytes on the wire.
    ASSERT_TRUE(capture.Listen(0, 1, true));
    TransferEngine to_capture(sender_sink, sender_clock, resolver,
                              Options(capture.BoundPort(), sender_clock));
    TempFolder outbox;
    const std::string content = Bytes(9000);
    ASSERT_TRUE(files::Write(outbox / "a.dat", content));
    // This returns before the accept below: the connection waits in the backlog, and 9512 bytes
    // fit in the buffers.
    ASSERT_TRUE(to_capture.SendOneFile(outbox / "a.dat", local_entry));

    net::TcpSocket wire = capture.Accept(2000);
    ASSERT_TRUE(wire.IsOpen());
    std::string got;
    // Reads until the header and content are in, pausing 10 ms after any non-data result, for at
    // most 200 rounds.
    for (int i = 0; i < 200 && got.size() < 512 + content.size(); ++i) {
        const net::TcpSocket::Received r = wire.ReceiveSome(65536);
        if (r.status == net::TcpSocket::ReceiveStatus::kData)
            got += r.data;
        if (r.status != net::TcpSocket::ReceiveStatus::kData) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The wire form is the encoded header followed directly by the content, with nothing after.
    EXPECT_EQ(got, EncodeTransferHeader(outbox / "a.dat", 9000) + content);
    EXPECT_EQ(sender_sink.statuses(), Texts{"Bytes Uploaded = 9000 in 0 seconds"});
}

TEST_F(TransferEngineTest, SenderStoppingShortTimesOut) {
    struct Case {
        const char* name;
        bool sender_closes;
    } cases[] = {{"sender goes silent", false}, {"sender closes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten each round; this older picture must survive the failed receipt.
        ASSERT_TRUE(files::Write(dir / "cat.jpg", "older picture"));
        // The receiver and its sink persist across rounds, so this marks where this round's
        // statuses begin.
        const size_t before = receiver_sink.statuses().size();
        // The header announces 900 bytes, but only 500 follow.
        net::TcpSocket peer = Peer(Header("D:\\pics\\cat.jpg", "900") + Bytes(500));
        // Closing and staying open are expected to end the same way: a countdown, then the abort.
        if (c.sender_closes)
            peer.Close();
        receiver.PollReceiver();

        const Texts statuses = receiver_sink.statuses();
        ASSERT_GT(statuses.size(), before);
        EXPECT_EQ(statuses[before], "Total Bytes Recv = 500 in 1 seconds");
        // The countdown: each change of the seconds left, in order.
        Texts countdown;
        // The same countdown text can be posted more than once, so repeats in a row are folded.
        for (size_t i = before + 1; i < statuses.size(); ++i) {
            if (countdown.empty() || countdown.back() != statuses[i]) {
                countdown.push_back(statuses[i]);
            }
        }
        Texts expected;
        // Ten steps, 9 down to 0.
        for (int left = 9; left >= 0; --left) {
            expected.push_back("Waiting on Data! Sec to Abort: " + std::to_string(left));
        }
        EXPECT_EQ(countdown, expected);
        EXPECT_EQ(receiver_sink.logs().back(),
                  "Error: Download Aborted!\r\nFile was 900 bytes but only \r\n"
                  "500 bytes were received.\r\n");
        EXPECT_EQ(files::Read(dir / "cat.jpg"), "older picture");
        EXPECT_TRUE(NoPartFiles());
        EXPECT_TRUE(receiver_sink.received().empty());
        // A failed receipt leaves the receiver listening.
        EXPECT_TRUE(receiver.IsReceiving());
    }
}

TEST_F(TransferEngineTest, RateCountsFromTheTransfersStart) {
    // Announces 600 bytes, then sends nothing until the scripted action.
    net::TcpSocket peer = Peer(Header("C:\\tune.wav", "600"));
    // Accepted at 1 s, header read at 2 s (the start second); the data comes 4 s later.
    receiver_clock.At(6000, [&] { EXPECT_TRUE(peer.SendAll(Bytes(600))); });
    receiver.PollReceiver();
    const Texts statuses = receiver_sink.statuses();
    const auto shown = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    EXPECT_TRUE(shown("Waiting on Data! Sec to Abort: 6"));  // 3.2 s of silence
    // The data arrives at 6 s on the fake clock, before the countdown gets to 4.
    EXPECT_FALSE(shown("Waiting on Data! Sec to Abort: 4"));
    // 6 s minus the start second at 2 s gives 4 seconds, and 600 / 4 gives the rate 150.
    EXPECT_EQ(statuses.back(), "Total Bytes Recv = 600 in 4 seconds");
    EXPECT_EQ(receiver_sink.rates(), Texts{"150"});
    EXPECT_EQ(files::Read(dir / "tune.wav"), Bytes(600));
    ASSERT_EQ(receiver_sink.received().size(), 1u);
    // "tune.wav" arrives as the upper-case extension ".WAV".
    EXPECT_EQ(receiver_sink.received()[0].extension, ".WAV");
}

TEST_F(TransferEngineTest, PeersThatSayNothing) {
    // A peer that closes gives an empty name and a refusal whose name part is empty. A peer that
    // stays silent loses the connection.
    struct Case {
        const char* name;
        bool closes_at_once;
        Texts logs;  // after "Socket N Connected and Ready"
    } cases[] = {
        {"connects and closes: an empty header, an empty name",
         true,
         {"Refused received file name: "}},
        {"connects and stays silent", false, {"Lost Connection - Receive Aborting"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = receiver_sink.logs().size();
        net::TcpSocket peer = Peer("");
        if (c.closes_at_once)
            peer.Close();
        receiver.PollReceiver();
        const Texts logs = receiver_sink.logs();
        // Exactly one log for the connection ("Connected and Ready") precedes the case's own
        // entries.
        ASSERT_EQ(logs.size(), before + 1 + c.logs.size());
        // The cast turns the count into a signed iterator offset.
        EXPECT_EQ(Texts(logs.begin() + static_cast<long>(before) + 1, logs.end()), c.logs);
        // After either ending, the receiver goes back to waiting.
        EXPECT_EQ(receiver_sink.statuses().back(), "Monitoring...");
        EXPECT_TRUE(receiver.IsReceiving());
    }
    EXPECT_TRUE(receiver_sink.received().empty());
    EXPECT_TRUE(NoPartFiles());
}

// The file is stored under the last part of the sent path, in the inbox. The extension is
// everything from the first dot of the whole path, upper-cased, so folder text can end up in it.
TEST_F(TransferEngineTest, NameAndExtensionOfWhatArrives) {
    struct Case {
        const char* name;
        const char* sent;
        const char* file;
        const char* extension;
    } cases[] = {
        {"extension from the first dot of the path", "C:\\my.files\\cat.jpg", "cat.jpg",
         ".FILES\\CAT.JPG"},
        {"picture", "D:\\pics\\photo.Jpg", "photo.Jpg", ".JPG"},
        {"forward slashes", "/home/bob/notes.txt", "notes.txt", ".TXT"},
        {"no extension", "C:\\README", "README", ""},
        {"climbing out lands inside", "..\\..\\x.gif", "x.gif", "..\\..\\X.GIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round sends a three-byte file "abc".
        net::TcpSocket peer = Peer(Header(c.sent, "3") + "abc");
        receiver.PollReceiver();
        EXPECT_EQ(files::Read(dir / c.file), "abc");
        const Texts logs = receiver_sink.logs();
        EXPECT_EQ(logs[logs.size() - 2], "Received 3 bytes in Folder");
        EXPECT_EQ(logs.back(), inbox + "\\" + c.file + "\r\n");
        // The sink keeps every round's report, so back() is this round's.
        ASSERT_FALSE(receiver_sink.received().empty());
        EXPECT_EQ(receiver_sink.received().back().path, inbox + files::kPathSeparator + c.file);
        EXPECT_EQ(receiver_sink.received().back().extension, c.extension);
    }
}

TEST_F(TransferEngineTest, HostileNamesAreRefused) {
    ASSERT_TRUE(files::Write(dir / "evil.exe", "the user's own file"));
    // Covers a drive-relative name, dot and dot-dot, a trailing separator, a colon suffix, a
    // trailing dot, Windows device names (bare, in a folder, with an extension or a trailing
    // space), a control character and a wildcard.
    const char* names[] = {
        "C:evil.exe",      "..",        ".",       "C:\\pics\\..", "C:\\pics\\", "evil.exe:ads",
        "evil.exe.",       "CON",       "aux.txt", "D:\\x\\COM1",  "lpt9.log",   "nul .jpg",
        "bad\x01name.txt", "what?.txt",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        net::TcpSocket peer = Peer(Header(name, "3") + "abc");
        receiver.PollReceiver();
        // The refusal echoes the name exactly as it was sent.
        EXPECT_EQ(receiver_sink.logs().back(), std::string("Refused received file name: ") + name);
        EXPECT_EQ(receiver_sink.statuses().back(), "Monitoring...");
    }
    EXPECT_TRUE(receiver_sink.received().empty());
    // The user's file with a colliding name stays untouched.
    EXPECT_EQ(files::Read(dir / "evil.exe"), "the user's own file");
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(TransferEngineTest, HugeAnnouncementWritesNothing) {
    // The announced size is beyond 2^31, and only 100 bytes follow, on a connection left open.
    net::TcpSocket peer = Peer(Header("C:\\big.iso", "3000000000") + Bytes(100));
    receiver.PollReceiver();
    EXPECT_EQ(receiver_sink.logs().back(),
              "Error: Download Aborted!\r\nFile was 3000000000 bytes but only \r\n"
              "100 bytes were received.\r\n");
    // Neither the file nor a temporary part is written.
    EXPECT_FALSE(files::IsFile(dir / "big.iso"));
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(TransferEngineTest, MissingReceiveFolderLosesTheFileQuietly) {
    // This folder does not exist.
    receiver.SetReceiveFolder(dir / "none");
    net::TcpSocket peer = Peer(Header("C:\\a.txt", "3") + "abc");
    receiver.PollReceiver();
    const Texts logs = receiver_sink.logs();
    EXPECT_EQ(logs[logs.size() - 2], "Received 3 bytes in Folder");
    // The receipt is still logged with the path in the missing folder, but no file is reported to
    // the sink.
    EXPECT_EQ(logs.back(), dir / "none" + "\\a.txt\r\n");
    EXPECT_TRUE(receiver_sink.received().empty());
}

TEST_F(TransferEngineTest, SenderFailures) {
    TempFolder outbox;
    ASSERT_TRUE(files::Write(outbox / "a.txt", "abc"));
    uint16_t closed_port = 0;
    {
        // The listener closes at the end of this block, leaving a port number with nothing behind
        // it.
        net::TcpListener gone;
        ASSERT_TRUE(gone.Listen(0, 1, true));
        closed_port = gone.BoundPort();
    }
    // Only this name resolves; "nowhere.example" is unknown to the fake resolver.
    resolver.known["peer.example"] = "127.0.0.1";
    struct Case {
        const char* name;
        uint16_t port;
        std::string entry;
        std::string path;
        Texts logs;
    } cases[] = {
        {"nothing listening",
         closed_port,
         local_entry,
         outbox / "a.txt",
         {"Selection to Upload is:\r\nFile Name:  a.txt\r\nFile Size:  3 bytes.\r\n",
          "\r\nUnable to establish a \r\nconnection - try later"}},
        {"host name that does not resolve",
         port,
         MakeHostEntry("nowhere.example"),
         outbox / "a.txt",
         {"Selection to Upload is:\r\nFile Name:  a.txt\r\nFile Size:  3 bytes.\r\n",
          "\r\nUnable to establish a \r\nconnection - try later"}},
        {"host name that resolves",
         port,
         MakeHostEntry("peer.example"),
         outbox / "a.txt",
         {"Selection to Upload is:\r\nFile Name:  a.txt\r\nFile Size:  3 bytes.\r\n",
          "Upload Completed.\r\n"}},
        {"path longer than its field",
         port,
         local_entry,
         "C:\\" + std::string(254, 'n'),
         {"Path too long to send (over 256 characters)"}},
        {"missing file",
         port,
         local_entry,
         outbox / "none.txt",
         {"Unable to read the file " + outbox / "none.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTransferSink sink;
        TransferEngine engine(sink, sender_clock, resolver, Options(c.port, sender_clock));
        // Only a run whose last log is "Upload Completed." should return true.
        const bool completes = c.logs.back() == "Upload Completed.\r\n";
        EXPECT_EQ(engine.SendOneFile(c.path, c.entry), completes);
        EXPECT_EQ(sink.logs(), c.logs);
    }
}

TEST_F(TransferEngineTest, ReceivingOnOffAndAbort) {
    FakeTransferSink second_sink;
    TransferEngine second(second_sink, receiver_clock, resolver, Options(port, receiver_clock));
    // A second engine cannot listen on a port already held by the receiver.
    EXPECT_FALSE(second.StartReceiving());  // the port is taken
    EXPECT_EQ(second_sink.logs(), Texts{"Unable to open Recv Socket\r\n"});
    EXPECT_FALSE(second.IsReceiving());

    // So far only the status posted by StartReceiving.
    EXPECT_EQ(receiver_sink.statuses(), Texts{"Monitoring..."});
    receiver.StopReceiving();
    EXPECT_FALSE(receiver.IsReceiving());
    // Stopping releases the port and reports 0.
    EXPECT_EQ(receiver.ListeningPort(), 0);
    EXPECT_EQ(receiver_sink.logs().back(), "\r\nReceive Sockets Closed\r\n");
    EXPECT_EQ(receiver_sink.statuses().back(), "FTP ready to operate...");

    // Once the receiver has stopped, the same port opens for the second engine.
    EXPECT_TRUE(second.StartReceiving());  // free again, and trying again works
    // An abort also stops receiving and clears the rate text.
    second.AbortTransfers();
    EXPECT_FALSE(second.IsReceiving());
    EXPECT_EQ(second_sink.logs().back(), "Abort request - Sockets Closed");
    EXPECT_EQ(second_sink.statuses().back(), "FTP ready to operate...");
    EXPECT_EQ(second_sink.rates(), Texts{""});
}

// Files past 4 GiB: sizes, counts and offsets are 64-bit on both sides. The sender reads a sparse
// file with marks at the edges that 32-bit arithmetic would break; the receiver counts what a
// peer sends into a folder that is not there, so that nothing is stored.
constexpr uint64_t kFiveGigabytes = 5000000000ull;

TEST_F(TransferEngineTest, FiveGigabytesLeaveWhole) {
    // Marks at 0, just under 2^31, just under 2^32, past 2^32, and ending exactly at the last byte
    // of the file.
    const uint64_t marks[] = {0, (1ull << 31) - 3, (1ull << 32) - 5, (1ull << 32) + 12345,
                              kFiveGigabytes - 8};
    // Written cut to 8 characters. For example, offset 4294979641 (2^32 + 12345) gives "M4979641",
    // and the last mark, 4999999992, gives "M9999992".
    const auto mark_of = [](uint64_t offset) { return "M" + std::to_string(offset % 10000000); };
    TempFolder outbox;
    const std::string path = outbox / "big.bin";
    {
        std::ofstream file(path, std::ios::binary);
        for (const uint64_t offset : marks) {
            // Seeking past the end before each write leaves holes, which read back as zeros.
            file.seekp(static_cast<std::streamoff>(offset));
            file << mark_of(offset).substr(0, 8);
        }
    }
    // Extends the file to 5 GB without writing the rest, so it stays sparse.
    std::filesystem::resize_file(path, kFiveGigabytes);

    net::TcpListener capture;
    ASSERT_TRUE(capture.Listen(0, 1, true));
    uint64_t received = 0;
    std::string header;
    Texts wrong;  // what differs from the file, by offset
    // The peer reads on its own thread while the engine sends on this one, giving up after three
    // real minutes.
    std::thread peer([&] {
        net::TcpSocket wire = capture.Accept(10000);
        std::string buffer(1 << 20, '\0');
        const std::string zeros(buffer.size(), '\0');
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (received < 512 + kFiveGigabytes && std::chrono::steady_clock::now() < deadline) {
            size_t got = 0;
            const auto status = wire.ReceiveInto(buffer.data(), buffer.size(), &got);
            if (status == net::TcpSocket::ReceiveStatus::kWouldBlock) {
                wire.Wait(false, 100);
                continue;
            }
            if (status != net::TcpSocket::ReceiveStatus::kData)
                break;
            std::string_view data(buffer.data(), got);
            // The first 512 bytes go to the header, which may arrive across several reads; the
            // rest of the read is file data.
            if (received < 512) {
                const size_t head = std::min<size_t>(got, 512 - received);
                header += data.substr(0, head);
                data.remove_prefix(head);
                received += head;
            }
            // received already counts the header, so subtracting 512 gives a file offset.
            const uint64_t at = received - 512;  // file offset of data[0]
            // Points at the same bytes as data, so marks found there can be zeroed in place.
            char* bytes = buffer.data() + (got - data.size());
            for (const uint64_t offset : marks) {
                const std::string mark = mark_of(offset).substr(0, 8);
                for (size_t i = 0; i < mark.size(); ++i) {
                    // A mark can straddle two reads; only its bytes inside this read are checked
                    // here.
                    if (offset + i < at || offset + i >= at + data.size())
                        continue;
                    char& byte = bytes[offset + i - at];
                    if (byte != mark[i])
                        wrong.push_back("mark at " + std::to_string(offset + i));
                    byte = '\0';  // the rest must be zeros
                }
            }
            // With the marks zeroed, any nonzero byte means data the file does not hold.
            if (std::memcmp(data.data(), zeros.data(), data.size()) != 0)
                wrong.push_back("data near " + std::to_string(at));
            received += data.size();
        }
    });
    FakeTransferSink sink;
    TransferEngine engine(sink, sender_clock, resolver, Options(capture.BoundPort(), sender_clock));
    EXPECT_TRUE(engine.SendOneFile(path, local_entry));
    peer.join();

    EXPECT_EQ(header, EncodeTransferHeader(path, kFiveGigabytes));
    // Every byte of the header and of the file arrived, not one more.
    EXPECT_EQ(received, 512 + kFiveGigabytes);
    EXPECT_EQ(wrong, Texts{});
    EXPECT_EQ(sink.logs().front(),
              "Selection to Upload is:\r\nFile Name:  big.bin\r\nFile Size:  "
              "5000000000 bytes.\r\n");
    EXPECT_EQ(sink.logs().back(), "Upload Completed.\r\n");
    EXPECT_TRUE(sink.statuses().back().starts_with("Bytes Uploaded = 5000000000 in "));
}

TEST_F(TransferEngineTest, FiveGigabytesArriveCounted) {
    // A missing folder: the 5 GB are counted but never stored.
    receiver.SetReceiveFolder(dir / "none");
    net::TcpSocket peer = Peer(Header("C:\\big.bin", "5000000000"));
    // Pushes 1 MiB of zeros at a time, with a shorter last piece, while this thread serves the
    // receiver.
    std::thread sending([&] {
        const std::string zeros(1 << 20, '\0');
        for (uint64_t sent = 0; sent < kFiveGigabytes;) {
            const size_t n =
                static_cast<size_t>(std::min<uint64_t>(zeros.size(), kFiveGigabytes - sent));
            if (!peer.SendAll(std::string_view(zeros.data(), n)))
                break;
            sent += n;
        }
    });
    // One poll serves the whole transfer while the sending thread keeps writing.
    receiver.PollReceiver();
    sending.join();
    const Texts logs = receiver_sink.logs();
    EXPECT_EQ(logs.end()[-2], "Received 5000000000 bytes in Folder");
    EXPECT_TRUE(receiver_sink.statuses().back().starts_with("Total Bytes Recv = 5000000000 in "));
    EXPECT_TRUE(receiver_sink.received().empty());
}

// Abort from another thread while an upload runs: the upload fails at once with the old texts
// and closes its connection.
TEST_F(TransferEngineTest, AbortEndsARunningUpload) {
    TempFolder outbox;
    const std::string path = outbox / "long.bin";
    { std::ofstream file(path, std::ios::binary); }
    std::filesystem::resize_file(path, 1ull << 30);
    net::TcpListener capture;  // takes the connection and never reads: the upload fills it
    ASSERT_TRUE(capture.Listen(0, 1, true));

    TransferEngine engine(sender_sink, sender_clock, resolver,
                          Options(capture.BoundPort(), sender_clock));
    bool sent = true;
    // The upload runs on its own thread so that this thread can abort it.
    std::thread upload([&] { sent = engine.SendOneFile(path, local_entry); });
    net::TcpSocket wire = capture.Accept(10000);
    // Waits for the first figure, so the abort lands while the upload runs.
    for (int i = 0; i < 10000 && sender_sink.statuses().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.AbortTransfers();
    upload.join();

    EXPECT_FALSE(sent);
    const Texts logs = sender_sink.logs();
    ASSERT_GE(logs.size(), 2u);
    // The abort's texts come second to last, followed by the upload's own failure text.
    EXPECT_EQ(logs.end()[-2], "Abort request - Sockets Closed");
    EXPECT_EQ(logs.back(), "Error: Remote stopped receiving!");
    // No figure of the upload comes after the abort's texts.
    EXPECT_EQ(sender_sink.statuses().back(), "FTP ready to operate...");
    EXPECT_EQ(sender_sink.rates().back(), "");
    // The connection is closed: the peer reads what was sent and then the end.
    wire.Wait(false, 2000);
    std::string buffer(1 << 20, '\0');
    net::TcpSocket::ReceiveStatus status = net::TcpSocket::ReceiveStatus::kData;
    // Drains what was sent until the end or a failure, waiting whenever nothing is ready.
    for (int i = 0; i < 100000 && status != net::TcpSocket::ReceiveStatus::kClosed &&
                    status != net::TcpSocket::ReceiveStatus::kFailed;
         ++i) {
        size_t got = 0;
        status = wire.ReceiveInto(buffer.data(), buffer.size(), &got);
        if (status == net::TcpSocket::ReceiveStatus::kWouldBlock)
            wire.Wait(false, 100);
    }
    // The end is an orderly close, not a failure.
    EXPECT_EQ(status, net::TcpSocket::ReceiveStatus::kClosed);
}

// The engine's own thread serves two uploads in a row, each on its connection; real time.
TEST(TransferEngineThreadTest, TwoUploadsInARow) {
    ASSERT_TRUE(net::NetStartup());
    TempFolder inbox;
    TempFolder outbox;
    FakeHostResolver resolver;
    FakeTransferSink receiver_sink;
    TransferOptions receiving;
    receiving.port = 0;
    receiving.loopback_only = true;
    // own_thread is left at its default, and this receiver is never polled: it has to serve on its
    // own, on the real clock.
    TransferEngine receiver(receiver_sink, SystemClock(), resolver, receiving);
    receiver.SetReceiveFolder(inbox.path().substr(0, inbox.path().size() - 1));
    ASSERT_TRUE(receiver.StartReceiving());

    FakeTransferSink sender_sink;
    // Copies the receiver's options, then points the sender at the receiver's port and turns its
    // own thread off.
    TransferOptions sending = receiving;
    sending.port = receiver.ListeningPort();
    sending.own_thread = false;
    TransferEngine sender(sender_sink, SystemClock(), resolver, sending);
    ASSERT_TRUE(files::Write(outbox / "one.txt", "first"));
    ASSERT_TRUE(files::Write(outbox / "two.txt", Bytes(20000)));
    const std::string entry = MakeEntry("127.0.0.1", "<LOCAL____HOST>");
    EXPECT_TRUE(sender.SendOneFile(outbox / "one.txt", entry));
    EXPECT_TRUE(sender.SendOneFile(outbox / "two.txt", entry));

    // Waits up to ten real seconds for both files to be reported.
    for (int i = 0; i < 200 && receiver_sink.received().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(receiver_sink.received().size(), 2u);
    EXPECT_EQ(files::Read(inbox / "one.txt"), "first");
    EXPECT_EQ(files::Read(inbox / "two.txt"), Bytes(20000));
    // Two "Connected and Ready" lines show one connection for each upload.
    int connections = 0;
    for (const std::string& line : receiver_sink.logs()) {
        if (line.ends_with(" Connected and Ready\r\n"))
            ++connections;
    }
    EXPECT_EQ(connections, 2);
    receiver.StopReceiving();
}

}  // namespace
