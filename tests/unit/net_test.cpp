// The socket wrapper over real loopback sockets, and its address rules.
#include "common/net.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "fakes/fake_http_server.h"

namespace {

constexpr char kLoopback[] = "127.0.0.1";

// Loopback datagrams arrive at once; the bound keeps a broken socket from hanging the run.
bool WaitReadable(const net::UdpSocket& socket) {
    // Each try is a 10 ms sleep, so 200 tries give up after about 2 seconds and return false; the
    // callers wrap it in ASSERT_TRUE.
    for (int i = 0; i < 200; ++i) {
        if (socket.Poll().readable) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// SetUp runs before every test, and receiver and sender are fresh members for each test, so no
// socket state carries over from one test to the next.
class NetTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before its body runs if the network layer cannot start.
    void SetUp() override { ASSERT_TRUE(net::NetStartup()); }

    // A receiver bound to a port of the system's choice and a sender connected to it.
    void OpenPair() {
        // The order matters: Bind(0) lets the system pick a port, and only after that does
        // BoundPort give the nonzero number the sender must connect to.
        ASSERT_TRUE(receiver.Open());
        ASSERT_TRUE(receiver.Bind(0));
        ASSERT_NE(receiver.BoundPort(), 0);
        ASSERT_TRUE(sender.Open());
        ASSERT_TRUE(sender.Connect(kLoopback, receiver.BoundPort()));
    }

    net::UdpSocket receiver;
    net::UdpSocket sender;
};

TEST_F(NetTest, UdpReadsOneDatagramPerReceive) {
    // ASSERT inside OpenPair only returns from the helper, so ASSERT_NO_FATAL_FAILURE is what
    // stops the test body when the pair cannot be opened.
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    EXPECT_EQ(sender.Send("first"), 5);
    // The length 6 keeps the embedded NUL; built from the literal alone the string would stop at
    // "sec", and Send would report 3.
    EXPECT_EQ(sender.Send(std::string("sec\0nd", 6)), 6);
    ASSERT_TRUE(WaitReadable(receiver));
    EXPECT_EQ(receiver.Receive(8192), "first");
    ASSERT_TRUE(WaitReadable(receiver));
    EXPECT_EQ(receiver.Receive(8192), std::string("sec\0nd", 6));
    // Both datagrams have been read, so the queue is empty and Receive returns an empty string
    // instead of waiting.
    EXPECT_EQ(receiver.Receive(8192), "");
}

TEST_F(NetTest, UdpReceiveCutsALongDatagramAndDropsTheRest) {
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    // In each case kept is the smaller of sent and max: for example, 100 bytes sent with max 5
    // keep "abcde".
    struct Case {
        const char* name;
        size_t sent;
        size_t max;
        size_t kept;
    } cases[] = {
        {"longer than the messenger's buffer", 9000, 8192, 8192},
        {"exactly the buffer", 8192, 8192, 8192},
        {"short", 42, 8192, 42},
        {"tiny buffer", 100, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string datagram(c.sent, 'x');
        // The repeating a to z pattern makes a cut at the wrong offset visible: byte 27 is 'b', so
        // a shifted substring would not match.
        for (size_t i = 0; i < datagram.size(); ++i) datagram[i] = static_cast<char>('a' + i % 26);
        // Send returns an int, so the size_t count is cast before the comparison.
        ASSERT_EQ(sender.Send(datagram), static_cast<int>(c.sent));
        ASSERT_TRUE(WaitReadable(receiver));
        EXPECT_EQ(receiver.Receive(c.max), datagram.substr(0, c.kept));
        EXPECT_EQ(receiver.Receive(c.max), "");  // the cut-off rest is not a second datagram
    }
}

TEST_F(NetTest, EmptyOrClosedSocketGivesNothingAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    // A bound socket with nothing queued reports writable but neither readable nor error.
    const net::Readiness idle = receiver.Poll();
    EXPECT_FALSE(idle.readable);
    EXPECT_TRUE(idle.writable);
    EXPECT_FALSE(idle.error);
    EXPECT_EQ(receiver.Receive(8192), "");  // would block: nothing, no wait

    // After Close, every call gives its empty result: "" from Receive, port 0, -1 from Send, and
    // no readiness flag set.
    receiver.Close();
    EXPECT_FALSE(receiver.IsOpen());
    EXPECT_EQ(receiver.Receive(8192), "");
    EXPECT_EQ(receiver.BoundPort(), 0);
    EXPECT_EQ(receiver.Send("x"), -1);
    const net::Readiness closed = receiver.Poll();
    EXPECT_FALSE(closed.readable || closed.writable || closed.error);
}

TEST_F(NetTest, UdpWaitReadableEndsWhenADatagramComes) {
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    // SetReceiveBuffer succeeds only while the socket is open; the same call after Close below
    // returns false.
    EXPECT_TRUE(receiver.SetReceiveBuffer(128000));
    EXPECT_FALSE(receiver.WaitReadable(20).readable);  // nothing came within the wait
    // The sender waits 50 ms, so the 5000 ms wait must end when the datagram arrives. The join
    // comes before the checks so the thread is done using sender.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sender.Send("x");
    });
    const net::Readiness ready = receiver.WaitReadable(5000);
    later.join();
    EXPECT_TRUE(ready.readable);
    EXPECT_FALSE(ready.writable);  // not asked
    EXPECT_EQ(receiver.Receive(10), "x");

    receiver.Close();
    // On a closed socket WaitReadable reports neither readable nor error. The test does not check
    // how long the call takes.
    const net::Readiness closed = receiver.WaitReadable(5000);
    EXPECT_FALSE(closed.readable || closed.error);
    EXPECT_FALSE(receiver.SetReceiveBuffer(128000));
}

TEST_F(NetTest, ClosedTargetPortCountsAsNothingReceived) {
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    // The target goes away: the refusal that comes back must read as an empty socket.
    net::UdpSocket replier;
    ASSERT_TRUE(replier.Open());
    ASSERT_TRUE(replier.Bind(0));
    // The replier targets the receiver's port, and the receiver is closed next, so the datagram
    // reaches a port with nothing bound to it.
    ASSERT_TRUE(replier.Connect(kLoopback, receiver.BoundPort()));
    receiver.Close();
    EXPECT_EQ(replier.Send("echo"), 4);
    // The 50 ms pause gives any refusal time to come back before the two receives. Both are
    // expected to be empty, and the socket is expected to stay open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(replier.Receive(8192), "");
    EXPECT_EQ(replier.Receive(8192), "");
    EXPECT_TRUE(replier.IsOpen());
}

TEST_F(NetTest, BindingAPortInUseFails) {
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    const uint16_t port = receiver.BoundPort();
    net::UdpSocket second;
    ASSERT_TRUE(second.Open());
    // A failed Bind leaves BoundPort at 0, the same value as an unbound socket.
    EXPECT_FALSE(second.Bind(port));
    EXPECT_EQ(second.BoundPort(), 0);
    receiver.Close();
    net::UdpSocket third;  // free again once the holder closes
    ASSERT_TRUE(third.Open());
    EXPECT_TRUE(third.Bind(port));
    EXPECT_EQ(third.BoundPort(), port);
}

TEST_F(NetTest, HandleNumbersFollowTheSocket) {
    ASSERT_NO_FATAL_FAILURE(OpenPair());
    EXPECT_GE(receiver.HandleNumber(), 0);
    EXPECT_GE(sender.HandleNumber(), 0);
    EXPECT_NE(receiver.HandleNumber(), sender.HandleNumber());

    const int64_t handle = receiver.HandleNumber();
    // The move carries the handle number over, and the moved-from socket then reports -1, the same
    // as a closed or never-opened one.
    net::UdpSocket moved = std::move(receiver);
    EXPECT_EQ(moved.HandleNumber(), handle);
    EXPECT_EQ(receiver.HandleNumber(), -1);  // NOLINT(bugprone-use-after-move): left closed

    moved.Close();
    EXPECT_EQ(moved.HandleNumber(), -1);
    net::UdpSocket never_opened;
    EXPECT_EQ(never_opened.HandleNumber(), -1);
}

TEST_F(NetTest, ASocketOpenedAfreshHasANewSerialEvenWithTheOldHandle) {
    net::UdpSocket socket;
    // OpenSerial is 0 until the first Open. Each later Open gives a nonzero serial that differs
    // from the previous one, so a serial can tell two openings apart even when the handle number
    // repeats.
    EXPECT_EQ(socket.OpenSerial(), 0u);
    ASSERT_TRUE(socket.Open());
    const uint64_t first = socket.OpenSerial();
    const int64_t first_handle = socket.HandleNumber();
    EXPECT_NE(first, 0u);
    // Closed and opened again: the system usually hands out the same number.
    socket.Close();
    ASSERT_TRUE(socket.Open());
    EXPECT_EQ(socket.HandleNumber(), first_handle);
    EXPECT_NE(socket.OpenSerial(), first);
    EXPECT_NE(socket.OpenSerial(), 0u);

    const uint64_t second = socket.OpenSerial();
    // The serial moves with the socket, and the source goes back to 0.
    net::UdpSocket moved = std::move(socket);
    EXPECT_EQ(moved.OpenSerial(), second);
    EXPECT_EQ(socket.OpenSerial(), 0u);  // NOLINT(bugprone-use-after-move): left closed
}

TEST_F(NetTest, TcpConnectSendReceiveAndPeerClose) {
    FakeHttpServer server({{"HTTP/1.0 200 OK\r\n\r\n", "body"}, 100});
    net::TcpSocket socket;
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(socket.Connect(kLoopback, server.port(), 2000));
    EXPECT_FALSE(socket.ReadableWithin(0));  // nothing until the request is complete
    ASSERT_TRUE(socket.SendAll("GET / HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(socket.ReadableWithin(2000));
    // The header and the body are expected to come in separate reads, so this Receive(2000)
    // returns only the header.
    EXPECT_EQ(socket.Receive(2000), "HTTP/1.0 200 OK\r\n\r\n");
    ASSERT_TRUE(socket.ReadableWithin(2000));
    // Receive(2) takes only two bytes, and the remaining "dy" is left for the next call.
    EXPECT_EQ(socket.Receive(2), "bo");
    EXPECT_EQ(socket.Receive(2000), "dy");
    ASSERT_TRUE(socket.ReadableWithin(2000));  // the close is readable too
    // An empty string after a readable poll marks the peer's close.
    EXPECT_EQ(socket.Receive(2000), "");
    socket.ShutdownAndClose();
    EXPECT_FALSE(socket.IsOpen());
    // The server recorded exactly one request, byte for byte as sent.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET / HTTP/1.0\r\n\r\n");
}

TEST_F(NetTest, TcpConnectToAClosedPortFails) {
    uint16_t port = 0;
    {
        // The server lives only inside this block, so its port is known but closed by the time
        // Connect runs.
        FakeHttpServer gone({});
        port = gone.port();
    }
    net::TcpSocket socket;
    ASSERT_TRUE(socket.Open());
    EXPECT_FALSE(socket.Connect(kLoopback, port, 2000));
    net::TcpSocket other;
    ASSERT_TRUE(other.Open());
    EXPECT_FALSE(other.Connect("localhost", port, 2000));  // a name is not an address here
}

TEST_F(NetTest, DottedAddresses) {
    // The cases expect exactly four dot-separated parts, each from 0 to 255, with no leading zero
    // and nothing else in the text; a lone "0" is accepted.
    struct Case {
        const char* name;
        const char* text;
        bool dotted;
    } cases[] = {
        {"plain", "203.0.113.5", true},
        {"ends of the range", "0.255.0.255", true},
        {"part too big", "256.1.1.1", false},
        {"three parts", "1.2.3", false},
        {"five parts", "1.2.3.4.5", false},
        {"empty part", "1..3.4", false},
        {"trailing dot", "1.2.3.4.", false},
        {"trailing space", "1.2.3.4 ", false},
        {"leading zero", "01.2.3.4", false},
        {"four digits", "1.2.3.0004", false},
        {"host name", "checkip.quibbly.net", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(net::IsDottedIPv4(c.text), c.dotted);
    }
}

TEST_F(NetTest, LookUpsStayOnThisMachine) {
    // Only names every machine answers from its hosts file, and texts that need no resolver.
    EXPECT_EQ(net::ResolveIPv4("203.0.113.5"), "203.0.113.5");
    EXPECT_EQ(net::ResolveIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(net::ResolveIPv4(""), "");
    // ReverseLookup gives "" for a host name, for an address with a trailing space, and for an
    // empty text.
    EXPECT_EQ(net::ReverseLookup("localhost"), "");
    EXPECT_EQ(net::ReverseLookup("127.0.0.1 "), "");
    EXPECT_EQ(net::ReverseLookup(""), "");
}

TEST_F(NetTest, TcpListenerAcceptsWithoutBlocking) {
    net::TcpListener listener;
    ASSERT_TRUE(listener.Listen(0, 5, true));
    // Port 0 again lets the system choose, and BoundPort reports the port it chose.
    ASSERT_NE(listener.BoundPort(), 0);
    EXPECT_GE(listener.HandleNumber(), 0);
    EXPECT_FALSE(listener.Poll().readable);
    EXPECT_FALSE(listener.Accept(0).IsOpen());   // nobody waiting: at once, nothing
    EXPECT_FALSE(listener.Accept(50).IsOpen());  // a bounded wait, still nothing

    net::TcpSocket client;
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Connect(kLoopback, listener.BoundPort(), 2000));
    net::TcpSocket served = listener.Accept(2000);
    ASSERT_TRUE(served.IsOpen());
    // A freshly accepted socket with no data reports kWouldBlock, not kClosed, and does not wait.
    EXPECT_EQ(served.ReceiveSome(10).status, net::TcpSocket::ReceiveStatus::kWouldBlock);

    EXPECT_EQ(client.SendSome("hello"), 5);
    ASSERT_TRUE(served.ReadableWithin(2000));
    // ReceiveSome(3) takes 3 of the 5 bytes, so the next ReceiveSome(100) gets the remaining 2,
    // "lo".
    const net::TcpSocket::Received got = served.ReceiveSome(3);
    EXPECT_EQ(got.status, net::TcpSocket::ReceiveStatus::kData);
    EXPECT_EQ(got.data, "hel");
    EXPECT_EQ(served.ReceiveSome(100).data, "lo");

    client.Close();
    ASSERT_TRUE(served.ReadableWithin(2000));
    EXPECT_TRUE(served.Poll().readable);  // the close reads as readable
    // A peer close is reported as kClosed, distinct from kWouldBlock when no data has arrived yet.
    EXPECT_EQ(served.ReceiveSome(100).status, net::TcpSocket::ReceiveStatus::kClosed);

    net::TcpListener second;
    // Listening on a port already in use fails and leaves the listener closed with port 0.
    EXPECT_FALSE(second.Listen(listener.BoundPort(), 5, true));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.BoundPort(), 0);
    listener.Close();
    EXPECT_FALSE(listener.Accept(0).IsOpen());
}

TEST_F(NetTest, TcpStartConnectReportsThroughPoll) {
    net::TcpListener listener;
    ASSERT_TRUE(listener.Listen(0, 5, true));
    const uint16_t port = listener.BoundPort();
    struct Case {
        const char* name;
        bool listening;
        bool writable;
    } cases[] = {{"accepted by the backlog", true, true}, {"refused", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.listening) listener.Close();
        net::TcpSocket socket;
        ASSERT_TRUE(socket.Open());
        ASSERT_TRUE(socket.SetNonBlocking());
        ASSERT_TRUE(socket.StartConnect(kLoopback, port));
        net::Readiness r;
        // The loop polls every 10 ms until writable or error, for about 2 seconds at most. Only
        // writable without error counts as a completed connect.
        for (int i = 0; i < 200 && !r.writable && !r.error; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r = socket.Poll();
        }
        EXPECT_EQ(r.writable && !r.error, c.writable);
    }
    net::TcpSocket socket;
    ASSERT_TRUE(socket.Open());
    // StartConnect rejects text that is not a dotted address.
    EXPECT_FALSE(socket.StartConnect("not an address", port));
    socket.Close();
    // After Close, SendSome gives -1 and ReceiveSome gives kFailed, unlike kWouldBlock and kClosed
    // on an open socket.
    EXPECT_EQ(socket.SendSome("x"), -1);
    EXPECT_EQ(socket.ReceiveSome(1).status, net::TcpSocket::ReceiveStatus::kFailed);
}

}  // namespace
