// Both roles of the file transfer engine over real loopback sockets: two engines, or one engine
// and a hand-made peer, on ports the system picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

constexpr char kLoopback[] = "127.0.0.1";

// A fake clock whose pauses also let a millisecond of real time pass, so that loopback connects
// and sends settle, and that runs a test's action once fake time reaches a given moment.
class ScriptedClock final : public Clock {
  public:
    uint64_t NowMs() override { return fake_.NowMs(); }
    LocalTime Now() override { return fake_.Now(); }
    std::string DateText(const LocalTime& when) override { return fake_.DateText(when); }
    std::string TimeText(const LocalTime& when) override { return fake_.TimeText(when); }
    void SleepMs(uint32_t ms) override {
        fake_.SleepMs(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (action_ && fake_.NowMs() >= action_at_ms_)
            std::exchange(action_, nullptr)();
    }

    void At(uint64_t ms, std::function<void()> action) {
        action_at_ms_ = ms;
        action_ = std::move(action);
    }

  private:
    FakeClock fake_;
    uint64_t action_at_ms_ = 0;
    std::function<void()> action_;
};

// A size field of a header as a peer may write it.
std::string Header(const std::string& name, const std::string& size_text) {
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
        receiver.SetReceiveFolder(" " + inbox + " ");
        ASSERT_TRUE(receiver.StartReceiving());
        port = receiver.ListeningPort();
        ASSERT_NE(port, 0);
        sender.emplace(sender_sink, sender_clock, resolver, TransferOptions{port, true, false});
    }

    // A peer written by hand: connected, with `bytes` sent and the connection left open.
    net::TcpSocket Peer(const std::string& bytes) {
        net::TcpSocket peer;
        EXPECT_TRUE(peer.Open());
        EXPECT_TRUE(peer.Connect(kLoopback, port, 2000));
        EXPECT_TRUE(peer.SendAll(bytes));
        return peer;
    }

    bool NoPartFiles() const {
        return !files::IsFile(dir / "~sendfile1.part") && !files::IsFile(dir / "~sendfile2.part");
    }

    TempFolder dir;
    std::string inbox;
    FakeHostResolver resolver;
    ScriptedClock receiver_clock;
    FakeTransferSink receiver_sink;
    TransferEngine receiver{receiver_sink, receiver_clock, resolver,
                            TransferOptions{0, true, false}};
    uint16_t port = 0;
    ScriptedClock sender_clock;
    FakeTransferSink sender_sink;
    std::optional<TransferEngine> sender;
    const std::string local_entry = MakeEntry("127.0.0.1", "<LOCAL____HOST>");
};

TEST_F(TransferEngineTest, EmptyFileSendsTheHeaderAlone) {
    TempFolder outbox;
    ASSERT_TRUE(files::Write(outbox / "empty.txt", ""));
    ASSERT_TRUE(files::Write(dir / "empty.txt", "older"));
    ASSERT_TRUE(sender->SendOneFile(outbox / "empty.txt", local_entry));
    EXPECT_EQ(sender_sink.logs(), (Texts{"Selection to Upload is:\r\nFile Name:  empty.txt\r\n"
                                         "File Size:  0 bytes.\r\n",
                                         "Upload Completed.\r\n"}));
    EXPECT_EQ(sender_sink.statuses(), Texts{});

    receiver.PollReceiver();
    const Texts logs = receiver_sink.logs();
    ASSERT_EQ(logs.size(), 4u);
    EXPECT_TRUE(logs[0].starts_with("Recv Socket #") && logs[0].ends_with(" Open & Listening\r\n"));
    EXPECT_TRUE(logs[1].starts_with("Socket ") && logs[1].ends_with(" Connected and Ready\r\n"));
    EXPECT_EQ(logs[2], "Received 0 bytes in Folder");
    EXPECT_EQ(logs[3], inbox + "\\empty.txt\r\n");
    EXPECT_EQ(files::Read(dir / "empty.txt"), "");
    ASSERT_EQ(receiver_sink.received().size(), 1u);
    EXPECT_EQ(receiver_sink.received()[0].path, inbox + files::kPathSeparator + "empty.txt");
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(TransferEngineTest, SixteenKilobytesTravelAsTwoChunks) {
    TempFolder outbox;
    const std::string content = Bytes(16384);
    ASSERT_TRUE(files::Write(outbox / "data.bin", content));
    ASSERT_TRUE(sender->SendOneFile(outbox / "data.bin", local_entry));
    EXPECT_EQ(sender_sink.statuses(),
              (Texts{"Bytes Uploaded = 8192 in 0 seconds", "Bytes Uploaded = 16384 in 0 seconds"}));
    EXPECT_EQ(sender_sink.rates(), (Texts{"0", "0"}));  // no whole second yet

    receiver.PollReceiver();
    EXPECT_EQ(files::Read(dir / "data.bin"), content);
    const Texts statuses = receiver_sink.statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Total Bytes Recv = 16384 in 1 seconds");  // 0 counts as 1
    EXPECT_EQ(receiver_sink.rates().back(), "16384");  // before the first second: divided by 1
    EXPECT_EQ(receiver_sink.logs().back(), inbox + "\\data.bin\r\n");
}

TEST_F(TransferEngineTest, SenderWritesTheHeaderThenTheContent) {
    net::TcpListener capture;
    ASSERT_TRUE(capture.Listen(0, 1, true));
    TransferEngine to_capture(sender_sink, sender_clock, resolver,
                              TransferOptions{capture.BoundPort(), true, false});
    TempFolder outbox;
    const std::string content = Bytes(9000);
    ASSERT_TRUE(files::Write(outbox / "a.dat", content));
    ASSERT_TRUE(to_capture.SendOneFile(outbox / "a.dat", local_entry));

    net::TcpSocket wire = capture.Accept(2000);
    ASSERT_TRUE(wire.IsOpen());
    std::string got;
    for (int i = 0; i < 200 && got.size() < 512 + content.size(); ++i) {
        const net::TcpSocket::Received r = wire.ReceiveSome(65536);
        if (r.status == net::TcpSocket::ReceiveStatus::kData)
            got += r.data;
        if (r.status != net::TcpSocket::ReceiveStatus::kData) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(got, EncodeTransferHeader(outbox / "a.dat", 9000) + content);
    EXPECT_EQ(sender_sink.statuses(),
              (Texts{"Bytes Uploaded = 8192 in 0 seconds", "Bytes Uploaded = 9000 in 0 seconds"}));
}

TEST_F(TransferEngineTest, SenderStoppingShortTimesOut) {
    struct Case {
        const char* name;
        bool sender_closes;
    } cases[] = {{"sender goes silent", false}, {"sender closes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files::Write(dir / "cat.jpg", "older picture"));
        const size_t before = receiver_sink.statuses().size();
        net::TcpSocket peer = Peer(Header("D:\\pics\\cat.jpg", "900") + Bytes(500));
        if (c.sender_closes)
            peer.Close();
        receiver.PollReceiver();

        const Texts statuses = receiver_sink.statuses();
        ASSERT_GT(statuses.size(), before);
        EXPECT_EQ(statuses[before], "Total Bytes Recv = 500 in 1 seconds");
        // The countdown: each change of the seconds left, in order.
        Texts countdown;
        for (size_t i = before + 1; i < statuses.size(); ++i) {
            if (countdown.empty() || countdown.back() != statuses[i]) {
                countdown.push_back(statuses[i]);
            }
        }
        Texts expected;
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
        EXPECT_TRUE(receiver.IsReceiving());
    }
}

TEST_F(TransferEngineTest, RateCountsFromTheTransfersStart) {
    net::TcpSocket peer = Peer(Header("C:\\tune.wav", "600"));
    // Accepted at 1 s, header read at 2 s (the start second); the data comes 4 s later.
    receiver_clock.At(6000, [&] { EXPECT_TRUE(peer.SendAll(Bytes(600))); });
    receiver.PollReceiver();
    const Texts statuses = receiver_sink.statuses();
    const auto shown = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    EXPECT_TRUE(shown("Waiting on Data! Sec to Abort: 6"));  // 3.2 s of silence
    EXPECT_FALSE(shown("Waiting on Data! Sec to Abort: 4"));
    EXPECT_EQ(statuses.back(), "Total Bytes Recv = 600 in 4 seconds");
    EXPECT_EQ(receiver_sink.rates(), Texts{"150"});
    EXPECT_EQ(files::Read(dir / "tune.wav"), Bytes(600));
    ASSERT_EQ(receiver_sink.received().size(), 1u);
    EXPECT_EQ(receiver_sink.received()[0].extension, ".WAV");
}

TEST_F(TransferEngineTest, PeersThatSayNothing) {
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
        ASSERT_EQ(logs.size(), before + 1 + c.logs.size());
        EXPECT_EQ(Texts(logs.begin() + static_cast<long>(before) + 1, logs.end()), c.logs);
        EXPECT_EQ(receiver_sink.statuses().back(), "Monitoring...");
        EXPECT_TRUE(receiver.IsReceiving());
    }
    EXPECT_TRUE(receiver_sink.received().empty());
    EXPECT_TRUE(NoPartFiles());
}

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
        net::TcpSocket peer = Peer(Header(c.sent, "3") + "abc");
        receiver.PollReceiver();
        EXPECT_EQ(files::Read(dir / c.file), "abc");
        const Texts logs = receiver_sink.logs();
        EXPECT_EQ(logs[logs.size() - 2], "Received 3 bytes in Folder");
        EXPECT_EQ(logs.back(), inbox + "\\" + c.file + "\r\n");
        ASSERT_FALSE(receiver_sink.received().empty());
        EXPECT_EQ(receiver_sink.received().back().path, inbox + files::kPathSeparator + c.file);
        EXPECT_EQ(receiver_sink.received().back().extension, c.extension);
    }
}

TEST_F(TransferEngineTest, HostileNamesAreRefused) {
    ASSERT_TRUE(files::Write(dir / "evil.exe", "the user's own file"));
    const char* names[] = {
        "C:evil.exe",      "..",        ".",       "C:\\pics\\..", "C:\\pics\\", "evil.exe:ads",
        "evil.exe.",       "CON",       "aux.txt", "D:\\x\\COM1",  "lpt9.log",   "nul .jpg",
        "bad\x01name.txt", "what?.txt",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        net::TcpSocket peer = Peer(Header(name, "3") + "abc");
        receiver.PollReceiver();
        EXPECT_EQ(receiver_sink.logs().back(), std::string("Refused received file name: ") + name);
        EXPECT_EQ(receiver_sink.statuses().back(), "Monitoring...");
    }
    EXPECT_TRUE(receiver_sink.received().empty());
    EXPECT_EQ(files::Read(dir / "evil.exe"), "the user's own file");
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(TransferEngineTest, HugeAnnouncementWritesNothing) {
    net::TcpSocket peer = Peer(Header("C:\\big.iso", "3000000000") + Bytes(100));
    receiver.PollReceiver();
    EXPECT_EQ(receiver_sink.logs().back(),
              "Error: Download Aborted!\r\nFile was 3000000000 bytes but only \r\n"
              "100 bytes were received.\r\n");
    EXPECT_FALSE(files::IsFile(dir / "big.iso"));
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(TransferEngineTest, MissingReceiveFolderLosesTheFileQuietly) {
    receiver.SetReceiveFolder(dir / "none");
    net::TcpSocket peer = Peer(Header("C:\\a.txt", "3") + "abc");
    receiver.PollReceiver();
    const Texts logs = receiver_sink.logs();
    EXPECT_EQ(logs[logs.size() - 2], "Received 3 bytes in Folder");
    EXPECT_EQ(logs.back(), dir / "none" + "\\a.txt\r\n");
    EXPECT_TRUE(receiver_sink.received().empty());
}

TEST_F(TransferEngineTest, SenderFailures) {
    TempFolder outbox;
    ASSERT_TRUE(files::Write(outbox / "a.txt", "abc"));
    uint16_t closed_port = 0;
    {
        net::TcpListener gone;
        ASSERT_TRUE(gone.Listen(0, 1, true));
        closed_port = gone.BoundPort();
    }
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
        TransferEngine engine(sink, sender_clock, resolver, TransferOptions{c.port, true, false});
        const bool completes = c.logs.back() == "Upload Completed.\r\n";
        EXPECT_EQ(engine.SendOneFile(c.path, c.entry), completes);
        EXPECT_EQ(sink.logs(), c.logs);
    }
}

TEST_F(TransferEngineTest, ReceivingOnOffAndAbort) {
    FakeTransferSink second_sink;
    TransferEngine second(second_sink, receiver_clock, resolver,
                          TransferOptions{port, true, false});
    EXPECT_FALSE(second.StartReceiving());  // the port is taken
    EXPECT_EQ(second_sink.logs(), Texts{"Unable to open Recv Socket\r\n"});
    EXPECT_FALSE(second.IsReceiving());

    EXPECT_EQ(receiver_sink.statuses(), Texts{"Monitoring..."});
    receiver.StopReceiving();
    EXPECT_FALSE(receiver.IsReceiving());
    EXPECT_EQ(receiver.ListeningPort(), 0);
    EXPECT_EQ(receiver_sink.logs().back(), "\r\nReceive Sockets Closed\r\n");
    EXPECT_EQ(receiver_sink.statuses().back(), "FTP ready to operate...");

    EXPECT_TRUE(second.StartReceiving());  // free again, and trying again works
    second.AbortTransfers();
    EXPECT_FALSE(second.IsReceiving());
    EXPECT_EQ(second_sink.logs().back(), "Abort request - Sockets Closed");
    EXPECT_EQ(second_sink.statuses().back(), "FTP ready to operate...");
    EXPECT_EQ(second_sink.rates(), Texts{""});
}

// The engine's own thread serves two uploads in a row, each on its connection; real time.
TEST(TransferEngineThreadTest, TwoUploadsInARow) {
    ASSERT_TRUE(net::NetStartup());
    TempFolder inbox;
    TempFolder outbox;
    FakeHostResolver resolver;
    FakeTransferSink receiver_sink;
    TransferEngine receiver(receiver_sink, SystemClock(), resolver, TransferOptions{0, true, true});
    receiver.SetReceiveFolder(inbox.path().substr(0, inbox.path().size() - 1));
    ASSERT_TRUE(receiver.StartReceiving());

    FakeTransferSink sender_sink;
    TransferEngine sender(sender_sink, SystemClock(), resolver,
                          TransferOptions{receiver.ListeningPort(), true, false});
    ASSERT_TRUE(files::Write(outbox / "one.txt", "first"));
    ASSERT_TRUE(files::Write(outbox / "two.txt", Bytes(20000)));
    const std::string entry = MakeEntry("127.0.0.1", "<LOCAL____HOST>");
    EXPECT_TRUE(sender.SendOneFile(outbox / "one.txt", entry));
    EXPECT_TRUE(sender.SendOneFile(outbox / "two.txt", entry));

    for (int i = 0; i < 200 && receiver_sink.received().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(receiver_sink.received().size(), 2u);
    EXPECT_EQ(files::Read(inbox / "one.txt"), "first");
    EXPECT_EQ(files::Read(inbox / "two.txt"), Bytes(20000));
    int connections = 0;
    for (const std::string& line : receiver_sink.logs()) {
        if (line.ends_with(" Connected and Ready\r\n"))
            ++connections;
    }
    EXPECT_EQ(connections, 2);
    receiver.StopReceiving();
}

}  // namespace
