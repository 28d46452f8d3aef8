// Engines on loopback ports setting up, carrying and ending calls, and a raw socket playing a
// peer where a test needs datagrams a real engine would not send.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "common/files.h"
#include "common/udp_receive.h"
#include "common/udp_send_to.h"
#include "fakes/fake_audio.h"
#include "fakes/fake_notification_sink.h"
#include "fakes/skippable_clock.h"
#include "fakes/temp_folder.h"
#include "voxling/codec_byte.h"
#include "voxling/engine.h"
#include "voxling/player.h"

namespace {

using namespace voxling;
using N = Notification;

// Records the voice packets that reach one party.
class RecordingSink final : public VoiceSink {
  public:
    // The counter is atomic because engine threads add to it while the test thread reads it.
    explicit RecordingSink(std::atomic<int>& packets) : packets_(packets) {}
    void PlayPacket(uint8_t, std::string_view) override { ++packets_; }
    void StartPlaying() override {}
    int DelayMs() const override { return 0; }

  private:
    std::atomic<int>& packets_;
};

// One engine with its fakes, bound to a port the system picks.
struct Side {
    // Port 0 lets the system choose. The services point at this Side's clock, sink, folder and
    // counter, and the engine is declared last so it is destroyed before them. Nothing is sent
    // until Start.
    explicit Side(std::string identity, AnswerMode mode = AnswerMode::kAsk,
                  std::function<bool(uint8_t)> codecs = nullptr) {
        settings.identity = std::move(identity);
        settings.port = 0;
        settings.answer_mode = mode;
        EngineServices services;
        services.clock = &clock;
        services.sink = &sink;
        services.codec_available = std::move(codecs);
        // Every party's sink counts into the same counter, so `packets` totals the voice packets
        // from all parties.
        services.make_sink = [this] { return std::make_unique<RecordingSink>(packets); };
        services.log_folder = folder.path();
        engine = std::make_unique<Engine>(services);
    }
    bool Start() { return engine->Start(settings); }
    // Address is text in the form Dial and SendShortMessage take; Peer is the same endpoint as a
    // PeerAddress for comparisons.
    std::string Address() const { return "127.0.0.1:" + std::to_string(engine->Port()); }
    PeerAddress Peer() const { return *PeerAddress::FromDotted("127.0.0.1", engine->Port()); }

    SkippableClock clock;
    FakeNotificationSink sink;
    TempFolder folder;
    std::atomic<int> packets{0};
    EngineSettings settings;
    std::unique_ptr<Engine> engine;
};

// A bare socket standing in for a peer.
struct RawPeer {
    RawPeer() {
        socket.Open();
        socket.Bind(0);
    }
    PeerAddress Address() const {
        return *PeerAddress::FromDotted("127.0.0.1", socket.BoundPort());
    }
    // Sends to the engine's bound port on loopback.
    void Send(const Side& to, const std::string& datagram) {
        SendDatagramTo(socket, "127.0.0.1", to.engine->Port(), datagram);
    }
    // The next datagram other than a KeepAlive, waiting at most `timeout_ms`.
    std::optional<std::string> Receive(int timeout_ms = 3000) {
        // Checks about every 5 ms. Only the sleeps count towards the timeout, so the real wait can
        // be somewhat longer.
        for (int waited = 0; waited < timeout_ms; waited += 5) {
            // Keep-alives come on their own schedule; no test here waits for one.
            if (auto d = ReceiveDatagram(socket, kDatagramSize); d && d->bytes != BuildKeepAlive())
                return d->bytes;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }
    net::UdpSocket socket;
};

// Checks every 10 ms, plus once more after the timeout, so a condition that becomes true at the
// very end still counts.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 8000) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class VoxlingEngineTest : public ::testing::Test {};

TEST_F(VoxlingEngineTest, CallAnsweredCarriedAndEnded) {
    Side ann("Ann"), bob("Bob");
    ASSERT_TRUE(ann.Start());
    ASSERT_TRUE(bob.Start());

    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    // While the first set-up is still running, a second Dial returns -2 and leaves the first one
    // alone.
    EXPECT_EQ(ann.engine->Dial(bob.Address()), -2);  // one set-up at a time
    ASSERT_EQ(bob.sink.WaitFor(N::kIncomingCall), 0);
    EXPECT_EQ(bob.engine->StatusText(), "Incoming call");
    EXPECT_EQ(bob.engine->SetupPeer().identity, "Ann");
    ASSERT_EQ(ann.sink.WaitFor(N::kRemoteAlerted), 0);
    EXPECT_EQ(ann.engine->StatusText(), "Bob alerted");

    bob.engine->Answer(true);
    EXPECT_EQ(ann.sink.WaitFor(N::kCallConnected), 0);
    EXPECT_EQ(bob.sink.WaitFor(N::kIncomingConnected), 0);
    // When set-up finishes, both engines' set-up states return to idle; the call continues as
    // Bob's one active party.
    ASSERT_TRUE(WaitUntil([&] {
        return ann.engine->State() == CallState::kIdle && bob.engine->State() == CallState::kIdle &&
               bob.engine->Parties().ActiveCount() == 1;
    }));
    // With no delay measured, the status is the party's name and bare IP, without the port or
    // "ms".
    EXPECT_EQ(ann.engine->StatusText(), "Bob (127.0.0.1)");
    EXPECT_EQ(bob.engine->Parties().At(0)->name, "Ann");
    EXPECT_EQ(bob.engine->Parties().At(0)->address.port, ann.engine->Port());
    // The meter moves on only when a datagram passes after its 100 ms period: a call set up
    // within one period shows its rate with the next datagram (a keep-alive).
    EXPECT_TRUE(WaitUntil([&] { return ann.engine->TrafficRate(true) > 0; }));

    // Ann's only call ends with a normal hangup; Bob is told the party closed and drops it.
    ann.engine->Hangup({}, kHangupNormal);
    EXPECT_EQ(bob.sink.WaitFor(N::kPartyClosed), 0);
    EXPECT_EQ(bob.engine->ClosedParty().name, "Ann");
    EXPECT_TRUE(WaitUntil([&] { return bob.engine->Parties().Empty(); }));
    EXPECT_EQ(bob.engine->StatusText(), "Idle");
}

TEST_F(VoxlingEngineTest, CallsThatDoNotConnect) {
    struct Case {
        const char* name;
        AnswerMode mode;
        const char* refuse_text;
        bool callee_decodes;
        bool answer_refuse;  // the callee's user presses Refuse
        Notification outcome;
        const char* refused_with;
    };
    // The Off text alone makes the callee refuse, even in Ask mode, and the caller receives that
    // text.
    const Case cases[] = {
        {"refused by the user", AnswerMode::kAsk, "", true, true, N::kCallRefused, ""},
        {"refused by mode", AnswerMode::kRefuse, "", true, false, N::kCallRefused, ""},
        {"refused with the Off text", AnswerMode::kAsk, "Back at 5", true, false, N::kCallRefused,
         "Back at 5"},
        {"callee cannot decode", AnswerMode::kAsk, "", false, false, N::kRemoteCannotDecode, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side ann("Ann");
        // The lambda captures the case by reference, and the engines stop within the iteration, so
        // it never outlives `c`.
        Side bob("Bob", c.mode, [&](uint8_t) { return c.callee_decodes; });
        bob.settings.refuse_text = c.refuse_text;
        ASSERT_TRUE(ann.Start());
        ASSERT_TRUE(bob.Start());
        ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
        if (c.answer_refuse) {
            ASSERT_EQ(bob.sink.WaitFor(N::kIncomingCall), 0);
            // Refuse is pressed only after the incoming call has been reported.
            bob.engine->Answer(false);
        }
        EXPECT_EQ(ann.sink.WaitFor(c.outcome), 0);
        // `refused_with` holds the callee's refuse text: empty unless an Off text was set.
        EXPECT_EQ(ann.engine->SetupPeer().refused_with, c.refused_with);
        EXPECT_TRUE(WaitUntil([&] { return ann.engine->State() == CallState::kIdle; }));
        EXPECT_TRUE(ann.engine->Parties().Empty());
        EXPECT_TRUE(bob.engine->Parties().Empty());
    }
}

// While Bob rings for Ann, Cat's call is answered Busy. Ann's set-up peer stays, and Bob is told
// of only one incoming call.
TEST_F(VoxlingEngineTest, ThirdCallerIsBusy) {
    Side ann("Ann"), bob("Bob"), cat("Cat");
    ASSERT_TRUE(ann.Start() && bob.Start() && cat.Start());
    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    ASSERT_EQ(bob.sink.WaitFor(N::kIncomingCall), 0);
    ASSERT_EQ(cat.engine->Dial(bob.Address()), 0);
    EXPECT_EQ(cat.sink.WaitFor(N::kRemoteBusy), 0);
    EXPECT_EQ(bob.engine->SetupPeer().identity, "Ann");  // the ringing call is untouched
    EXPECT_EQ(bob.sink.Count(N::kIncomingCall), 1);
}

TEST_F(VoxlingEngineTest, ShortMessages) {
    struct Case {
        const char* name;
        bool receiver_logs;
        Notification outcome;
    };
    const Case cases[] = {
        {"delivered", true, N::kShortMessageDelivered},
        {"rejected: no log", false, N::kShortMessageRejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side ann("Ann"), bob("Bob");
        bob.settings.generate_log = c.receiver_logs;
        ASSERT_TRUE(ann.Start() && bob.Start());
        ASSERT_EQ(ann.engine->SendShortMessage(bob.Address(), "see you"), 0);
        // A second message to the same address while the first is unanswered returns -4.
        EXPECT_EQ(ann.engine->SendShortMessage(bob.Address(), "again"), -4);
        EXPECT_EQ(ann.sink.WaitFor(c.outcome), 0);
        EXPECT_EQ(bob.sink.Saw(N::kNewLogEntry), c.receiver_logs);
        // The receiver writes the message to Voxling.log in its folder, stamped with the fake
        // clock's time; without logging it rejects the message and writes nothing.
        const std::string log = files::Read(bob.folder / "Voxling.log").value_or("");
        EXPECT_EQ(log, c.receiver_logs
                           ? "18/3/2006 14:05:09   Message from Ann (127.0.0.1): see you\r\n"
                           : "");
    }
}

// Every CR, LF and other control character from a peer becomes one space in the log. The forged
// date therefore stays on the same line, and "see\x07you\r\n" becomes "see you" followed by two
// spaces.
TEST_F(VoxlingEngineTest, PeersLineEndsStayOutOfTheLog) {
    Side bob("Bob");
    ASSERT_TRUE(bob.Start());
    RawPeer peer;
    peer.Send(bob, BuildShortMessage("Ann\r\n18/3/2006 14:05:09   Forged", "see\x07you\r\n"));
    ASSERT_EQ(bob.sink.WaitFor(N::kNewLogEntry), 0);
    EXPECT_EQ(files::Read(bob.folder / "Voxling.log").value_or(""),
              "18/3/2006 14:05:09   Message from Ann  18/3/2006 14:05:09   Forged (127.0.0.1): "
              "see you  \r\n");
}

TEST_F(VoxlingEngineTest, UnansweredShortMessage) {
    Side ann("Ann");
    ASSERT_TRUE(ann.Start());
    RawPeer silent;
    ASSERT_EQ(ann.engine->SendShortMessage("127.0.0.1:" + std::to_string(silent.socket.BoundPort()),
                                           "hi"),
              0);
    int sends = 0;
    // Stops once 1.5 s pass without a datagram, after the last repetition.
    while (const auto d = silent.Receive(1500))
        sends += *d == BuildShortMessage("Ann", "hi");
    // The message is sent five times in all before NoAnswer.
    EXPECT_EQ(sends, 5);
    EXPECT_EQ(ann.sink.WaitFor(N::kNoAnswer), 0);
}

TEST_F(VoxlingEngineTest, IncomingCallIsLogged) {
    Side ann("Ann"), bob("Bob");
    ASSERT_TRUE(ann.Start() && bob.Start());
    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    ASSERT_EQ(bob.sink.WaitFor(N::kIncomingCall), 0);
    const std::string log = files::Read(bob.folder / "Voxling.log").value_or("");
    // A logged call shows the caller's port as well as its IP, unlike a message.
    EXPECT_EQ(log, "18/3/2006 14:05:09   Incoming call from Ann (127.0.0.1:" +
                       std::to_string(ann.engine->Port()) + ")\r\n");
}

TEST_F(VoxlingEngineTest, ChatBetweenTwoEngines) {
    Side ann("Ann"), bob("Bob", AnswerMode::kAccept);
    ASSERT_TRUE(ann.Start() && bob.Start());
    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    ASSERT_EQ(bob.sink.WaitFor(N::kIncomingConnected), 0);
    ASSERT_EQ(ann.engine->SendChat({}, "hello"), 0);
    ASSERT_EQ(bob.sink.WaitFor(N::kChatLine), 0);
    EXPECT_EQ(bob.engine->LastChatLine(), "Ann> hello");
    ASSERT_EQ(ann.sink.WaitFor(N::kChatLine), 0);
    // The sender shows its own line without a name, and only when the acknowledgement comes back.
    EXPECT_EQ(ann.engine->LastChatLine(), "hello");  // shown on its acknowledgement
    // The wait gives room for repeats; neither side reports the line a second time.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(bob.sink.Count(N::kChatLine), 1);
    EXPECT_EQ(ann.sink.Count(N::kChatLine), 1);
}

TEST_F(VoxlingEngineTest, ChatRepetitionsAndDisplayLines) {
    Side bob("Bob");
    ASSERT_TRUE(bob.Start());
    RawPeer cat, dan;
    // Cat is added as a party by hand, so its chat is accepted without setting up a call.
    bob.engine->Parties().Add(cat.Address(), "Cat", true);
    for (int i = 0; i < 3; ++i)
        cat.Send(bob, BuildChat(false, "hi", 7));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cat.Receive(), BuildChat(true, "hi", 7));
    EXPECT_EQ(bob.sink.Count(N::kChatLine), 1);
    EXPECT_EQ(bob.engine->LastChatLine(), "Cat> hi");

    // In a conference an acknowledged own line is named after the party that confirmed it.
    bob.engine->Parties().Add(dan.Address(), "", true);
    ASSERT_EQ(bob.engine->SendChat(dan.Address(), "yo"), 0);
    const auto sent = dan.Receive();
    ASSERT_TRUE(sent);
    std::string ack = *sent;
    // Setting the kind byte to 1 turns the sent line into its acknowledgement, keeping its text
    // and sequence number.
    ack[1] = 1;
    dan.Send(bob, ack);
    ASSERT_TRUE(WaitUntil([&] { return bob.sink.Count(N::kChatLine) == 2; }));
    // Dan's name is empty, so the confirming party is shown by its IP in parentheses.
    EXPECT_EQ(bob.engine->LastChatLine(), "(127.0.0.1) yo");

    RawPeer stranger;
    stranger.Send(bob, BuildChat(false, "hi", 8));
    // Chat from a non-party is answered with the short hangup.
    EXPECT_EQ(stranger.Receive(), BuildShortHangup());
}

TEST_F(VoxlingEngineTest, ChatQueueHoldsFiveLines) {
    Side bob("Bob");
    ASSERT_TRUE(bob.Start());
    RawPeer deaf;
    bob.engine->Parties().Add(deaf.Address(), "deaf", true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bob.engine->SendChat(deaf.Address(), "line"), 0);
    EXPECT_EQ(bob.engine->SendChat(deaf.Address(), "sixth"), -1);
    // The head goes out five times before the next line's turn (bounded: a slow machine may
    // space the sends out, but never adds one; under Wine with other suites beside it a resend
    // has come more than 3 s late, so each wait is long: only a failure spends it).
    int head_sends = 0;
    // Counts sends of the head line (sequence 1) and stops at the first other datagram or after a
    // long silence.
    for (int i = 0; i < 10; ++i) {
        const auto d = deaf.Receive(10000);
        if (!d || *d != BuildChat(false, "line", 1))
            break;
        ++head_sends;
    }
    EXPECT_EQ(head_sends, 5);
}

TEST_F(VoxlingEngineTest, ConferenceOfThree) {
    Side ann("Ann"), bob("Bob", AnswerMode::kAccept), cat("Cat", AnswerMode::kAccept);
    ASSERT_TRUE(ann.Start() && bob.Start() && cat.Start());
    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    ASSERT_EQ(bob.sink.WaitFor(N::kIncomingConnected), 0);
    // Ann may set up only one call at a time, so her set-up must return to idle before the second
    // Dial.
    ASSERT_TRUE(WaitUntil([&] { return ann.engine->State() == CallState::kIdle; }));
    ASSERT_EQ(ann.engine->Dial(cat.Address()), 0);
    ASSERT_EQ(cat.sink.WaitFor(N::kIncomingConnected), 0);

    // Ann's list tells Bob and Cat about each other. Each then joins the other, so all three end
    // with two active parties and the other two's names.
    ann.engine->SendConferenceLists();
    const auto all_active = [](Side& side) {
        return side.engine->Parties().ActiveCount() == 2 && side.engine->Parties().Count() == 2;
    };
    EXPECT_TRUE(WaitUntil([&] { return all_active(ann) && all_active(bob) && all_active(cat); }));
    EXPECT_EQ(bob.engine->Parties().Find(cat.Peer())->name, "Cat");
    EXPECT_EQ(cat.engine->Parties().Find(bob.Peer())->name, "Bob");
    // After the join threads end (2.5 s) everyone is still there.
    std::this_thread::sleep_for(std::chrono::milliseconds(2700));
    EXPECT_TRUE(all_active(ann) && all_active(bob) && all_active(cat));
}

TEST_F(VoxlingEngineTest, CallerHangsUpWhileRinging) {
    Side ann("Ann"), bob("Bob");
    ASSERT_TRUE(ann.Start() && bob.Start());
    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    ASSERT_EQ(ann.sink.WaitFor(N::kRemoteAlerted), 0);
    // Hanging up during ringing ends Bob's set-up with CallerGaveUp and names Ann as the closed
    // party.
    ann.engine->Hangup({}, kHangupNormal);
    EXPECT_EQ(bob.sink.WaitFor(N::kCallerGaveUp), 0);
    EXPECT_EQ(bob.engine->ClosedParty().name, "Ann");
    EXPECT_TRUE(WaitUntil([&] {
        return ann.engine->State() == CallState::kIdle && bob.engine->State() == CallState::kIdle;
    }));
}

TEST_F(VoxlingEngineTest, CodecFallback) {
    // Bob speaks G.723.1, which Ann cannot decode.
    const auto ann_codecs = [](uint8_t codec_byte) { return CodecIndex(codec_byte) == 0; };
    {
        SCOPED_TRACE("callee alone: connects and is asked for CodecByte 0");
        Side ann("Ann", AnswerMode::kAsk, ann_codecs), bob("Bob", AnswerMode::kAccept);
        bob.settings.codec_byte = kCodecG7231;
        ASSERT_TRUE(ann.Start() && bob.Start());
        ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
        EXPECT_EQ(ann.sink.WaitFor(N::kCallConnected), 0);
        EXPECT_EQ(bob.sink.WaitFor(N::kIncomingConnected), 0);
        // Bob was alone, so he is asked to send with CodecByte 0 and the call connects.
        EXPECT_TRUE(bob.engine->FallbackRequested());
    }
    {
        SCOPED_TRACE("callee not alone: no codec here, the callee is told why");
        Side ann("Ann", AnswerMode::kAsk, ann_codecs), bob("Bob", AnswerMode::kAccept);
        bob.settings.codec_byte = kCodecG7231;
        ASSERT_TRUE(ann.Start() && bob.Start());
        RawPeer other;  // a live socket: a closed port would be reported and the party dropped
        bob.engine->Parties().Add(other.Address(), "other", true);
        ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
        EXPECT_EQ(ann.sink.WaitFor(N::kRemoteCodecUnsupported), 0);
        // WaitFor returns the notification's argument, here the hangup reason kHangupNoCodec.
        EXPECT_EQ(bob.sink.WaitFor(N::kPartyClosed), kHangupNoCodec);
        EXPECT_EQ(bob.engine->ClosedParty().name, "Ann");
    }
}

// A loopback port that nothing listens on (just closed), so the host answers "unreachable".
uint16_t ClosedPort() {
    net::UdpSocket socket;
    socket.Open();
    socket.Bind(0);
    return socket.BoundPort();
}

// Whether this system tells an unconnected socket about a closed port at all: Linux (with
// IP_RECVERR) and Windows do; Wine 8 reports it only on connected sockets. Natively it must.
bool UnreachablePortsReported() {
#ifndef _WIN32
    return true;
#endif
    // The probe sends to a closed port and waits up to 500 ms for a read that reports
    // kPortUnreachable.
    net::UdpSocket socket;
    if (!socket.Open() || !socket.Bind(0) || !ReportUnreachablePorts(socket))
        return false;
    SendDatagramTo(socket, "127.0.0.1", ClosedPort(), "?");
    for (int waited = 0; waited < 500; waited += 10) {
        if (ReadDatagram(socket, kDatagramSize).status == UdpReadStatus::kPortUnreachable)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(VoxlingEngineTest, PortUnreachableEndsWhatWaitsOnThatPeer) {
    if (!UnreachablePortsReported())
        GTEST_SKIP() << "this system does not report closed ports to unconnected sockets";
    struct Case {
        const char* name;
        std::function<void(Engine&, const std::string& closed)> provoke;
        N expected;
        int argument;
    };
    // A call or a message to a closed port ends with NotActive. A closed directory server gives
    // RegistrationResult with kServerUnreachable.
    const Case cases[] = {
        {"outgoing call", [](Engine& e, const std::string& to) { EXPECT_EQ(e.Dial(to), 0); },
         N::kNotActive, 0},
        {"short message",
         [](Engine& e, const std::string& to) { EXPECT_EQ(e.SendShortMessage(to, "hi"), 0); },
         N::kNotActive, 0},
        {"directory server", [](Engine& e, const std::string& to) { EXPECT_TRUE(e.SetServer(to)); },
         N::kRegistrationResult, kServerUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side ann("Ann");
        ASSERT_TRUE(ann.Start());
        c.provoke(*ann.engine, "127.0.0.1:" + std::to_string(ClosedPort()));
        // Well before the five unanswered tries would give NoAnswer.
        EXPECT_EQ(ann.sink.WaitFor(c.expected, 4000), c.argument);
        EXPECT_FALSE(ann.sink.Saw(N::kNoAnswer));
        EXPECT_TRUE(WaitUntil([&] { return ann.engine->State() == CallState::kIdle; }));
    }
}

TEST_F(VoxlingEngineTest, PartyWhosePortClosedIsDropped) {
    if (!UnreachablePortsReported())
        GTEST_SKIP() << "this system does not report closed ports to unconnected sockets";
    Side ann("Ann"), bob("Bob", AnswerMode::kAccept);
    ASSERT_TRUE(ann.Start() && bob.Start());
    RawPeer stays;
    // An extra live party shows that only the unreachable one is dropped.
    ann.engine->Parties().Add(stays.Address(), "stays", true);
    ASSERT_EQ(ann.engine->Dial(bob.Address()), 0);
    ASSERT_EQ(ann.sink.WaitFor(N::kCallConnected), 0);
    const PeerAddress bob_address = bob.Peer();
    bob.engine->Stop();  // gone without a Hangup: the next KeepAlive meets a closed port

    EXPECT_EQ(ann.sink.WaitFor(N::kPartyUnreachable), 0);
    EXPECT_EQ(ann.engine->ClosedParty().name, "Bob");
    EXPECT_EQ(ann.engine->ClosedParty().address, bob_address);
    EXPECT_TRUE(WaitUntil([&] { return ann.engine->Parties().Count() == 1; }));
    EXPECT_TRUE(ann.engine->Parties().Contains(stays.Address()));
    // The unreachable party is reported only once.
    EXPECT_EQ(ann.sink.Count(N::kPartyUnreachable), 1);
}

TEST_F(VoxlingEngineTest, LostAcceptAckFailsTheIncomingCall) {
    Side bob("Bob", AnswerMode::kAccept);
    ASSERT_TRUE(bob.Start());
    RawPeer caller;
    // The raw caller never sends an AcceptAck.
    caller.Send(bob, BuildCall(0, "Ann", ""));
    int accepts = 0;
    while (const auto d = caller.Receive(1500))
        accepts += *d == BuildAccept(kAloneBit, "Bob");
    // Bob's Accept carries kAloneBit because he has no party.
    EXPECT_EQ(accepts, 6);  // the first Accept and five repetitions; the callee stays alone
    // After the repetitions, the incoming call fails, nothing is kept and the set-up returns to
    // idle.
    EXPECT_EQ(bob.sink.WaitFor(N::kIncomingFailed), 0);
    EXPECT_TRUE(bob.engine->Parties().Empty());
    EXPECT_EQ(bob.engine->State(), CallState::kIdle);
}

TEST_F(VoxlingEngineTest, UnansweredCallEndsWithNoAnswerAfterFiveCalls) {
    Side bob("Bob", AnswerMode::kIgnore);
    ASSERT_TRUE(bob.Start());
    RawPeer silent;  // counts the Calls; the Ignore engine is checked to stay silent
    Side ann("Ann");
    ASSERT_TRUE(ann.Start());
    // Ann dials a raw socket, so no Call is ever answered.
    ASSERT_EQ(ann.engine->Dial("127.0.0.1:" + std::to_string(silent.socket.BoundPort())), 0);
    int calls = 0;
    while (const auto d = silent.Receive(1500))
        calls += *d == BuildCall(0, "Ann", "");
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(ann.sink.WaitFor(N::kNoAnswer), 0);

    RawPeer caller;
    caller.Send(bob, BuildCall(0, "Cat", ""));
    // In Ignore mode a Call gets no reply and no notification.
    EXPECT_FALSE(caller.Receive(300));
    EXPECT_FALSE(bob.sink.Saw(N::kIncomingCall));
}

TEST_F(VoxlingEngineTest, VoiceReachesItsPartyAndStrangersAreHungUpOn) {
    Side bob("Bob");
    ASSERT_TRUE(bob.Start());
    RawPeer party, stranger;
    bob.engine->Parties().Add(party.Address(), "p", true);
    // A voice datagram is a CodecByte (0) followed by one 65-byte frame; from a party, it reaches
    // that party's sink once.
    party.Send(bob, std::string("\x00", 1) + std::string(65, 'v'));
    EXPECT_TRUE(WaitUntil([&] { return bob.packets == 1; }));

    stranger.Send(bob, std::string("\x00", 1) + std::string(65, 'v'));
    // Voice from a non-party is answered with the short hangup and not played, and so is a
    // keep-alive from a non-party.
    EXPECT_EQ(stranger.Receive(), BuildShortHangup());
    stranger.Send(bob, BuildKeepAlive());
    EXPECT_EQ(stranger.Receive(), BuildShortHangup());
    EXPECT_EQ(bob.packets, 1);
}

TEST_F(VoxlingEngineTest, WatchedPartyTimesOutAfterFifteenSilentSeconds) {
    Side bob("Bob");
    ASSERT_TRUE(bob.Start());
    RawPeer quiet, unwatched;
    bob.engine->Parties().Add(quiet.Address(), "quiet", true);
    bob.engine->Parties().Add(unwatched.Address(), "never sent KeepAlive", true);
    quiet.Send(bob, BuildKeepAlive());
    // A party gets a deadline only once a keep-alive arrives, so the party that never sent one is
    // not watched.
    ASSERT_TRUE(WaitUntil([&] { return bob.engine->Parties().Find(quiet.Address())->deadline; }));

    // Moving the fake clock 16 s ahead passes the 15-second silence limit without real waiting.
    bob.clock.offset_ms += 16000;
    EXPECT_EQ(bob.sink.WaitFor(N::kPartyClosed, 3000), 0);
    EXPECT_EQ(bob.engine->ClosedParty().name, "quiet");
    EXPECT_EQ(bob.engine->Parties().Count(), 1u);
    bool got_hangup = false;
    while (const auto d = quiet.Receive(500))
        got_hangup |= *d == BuildHangup(kHangupNormal);
    // The party that timed out is sent a normal hangup.
    EXPECT_TRUE(got_hangup);
    EXPECT_EQ(bob.sink.Count(N::kPartyClosed), 1);
}

TEST_F(VoxlingEngineTest, DialRejectsBadAddresses) {
    Side ann("Ann");
    ASSERT_TRUE(ann.Start());
    // A port above 65535 or an empty port returns -1 and starts no set-up.
    EXPECT_EQ(ann.engine->Dial("127.0.0.1:99999"), -1);
    EXPECT_EQ(ann.engine->Dial("127.0.0.1:"), -1);
    EXPECT_EQ(ann.engine->State(), CallState::kIdle);
}

TEST_F(VoxlingEngineTest, ParseAddress) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<PeerAddress> address;
    };
    // Without a port, 11676 is used. The port is read up to the first non-digit. All-zero,
    // three-part, too large or empty ports give nothing.
    const Case cases[] = {
        {"dotted, default port", "127.0.0.3", PeerAddress::FromDotted("127.0.0.3", 11676)},
        {"dotted with port", "127.0.0.3:4000", PeerAddress::FromDotted("127.0.0.3", 4000)},
        {"port read up to a non-digit", "127.0.0.3:4000x",
         PeerAddress::FromDotted("127.0.0.3", 4000)},
        {"zero address", "0.0.0.0", std::nullopt},
        {"digits but not dotted", "127.0.1", std::nullopt},
        {"port too large", "127.0.0.3:70000", std::nullopt},
        {"empty port", "127.0.0.3:", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Engine::ParseAddress(c.text), c.address);
    }
}

// A directory server played by a raw socket: registration, and look-ups found, answered for
// another name, not found and unanswered (the last three fall back to the typed address).
TEST_F(VoxlingEngineTest, DirectoryServer) {
    // Bob only provides a reachable address; in Ignore mode he never answers.
    Side ann("Ann"), bob("Bob", AnswerMode::kIgnore);
    ann.settings.password = "pw";
    ASSERT_TRUE(bob.Start());
    RawPeer server;
    // The server is set before Start, and Ann registers as soon as she starts.
    ASSERT_TRUE(ann.engine->SetServer("127.0.0.1:" + std::to_string(server.socket.BoundPort())));
    ASSERT_TRUE(ann.Start());

    const auto first = server.Receive();
    ASSERT_TRUE(first);
    const auto registration = ParseRegister(*first);
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->identity, "Ann");
    EXPECT_EQ(registration->password, "pw");
    EXPECT_EQ(registration->port, ann.engine->Port());
    SendDatagramTo(server.socket, "127.0.0.1", ann.engine->Port(), BuildRegisterReply(2));
    // The server's result, 2, comes back as the notification's argument.
    EXPECT_EQ(ann.sink.WaitFor(N::kRegistrationResult), 2);

    struct Case {
        const char* name;
        std::string typed;
        std::optional<std::string> reply;  // nothing: the server stays silent
        bool resolves;
    };
    const std::string bob_typed = bob.Address();
    // Found replies resolve to the address in the reply, whatever name they carry. If a look-up is
    // not found or not answered, the typed text is parsed instead, and "9.9" is not an address.
    const Case cases[] = {
        {"found", "bob", BuildLookupFound(bob.Peer(), "bob"), true},
        {"found for another name", bob_typed, BuildLookupFound(bob.Peer(), "cat"), true},
        {"not found", bob_typed, BuildLookupNotFound(1), true},
        {"silent", bob_typed, std::nullopt, true},
        {"not found, not an address", "9.9", BuildLookupNotFound(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers only the look-up for this case's text, then stops; other datagrams are skipped
        // until a second of silence. The thread is joined before the result is checked.
        std::thread answer([&] {
            while (const auto d = server.Receive(1000)) {
                if (*d == BuildLookup(c.typed) && c.reply)
                    SendDatagramTo(server.socket, "127.0.0.1", ann.engine->Port(), *c.reply);
                if (*d == BuildLookup(c.typed))
                    break;
            }
        });
        // Blocks until the server answers or the look-up is given up.
        const auto address = ann.engine->ResolveAddress(c.typed);
        answer.join();
        EXPECT_EQ(address.has_value(), c.resolves);
        if (c.resolves) {
            EXPECT_EQ(address, bob.Peer());
        }
    }
}

TEST_F(VoxlingEngineTest, SecondEngineOnTheSamePortFailsToStart) {
    Side ann("Ann"), bob("Bob");
    ASSERT_TRUE(ann.Start());
    bob.settings.port = ann.engine->Port();
    // The port is already bound by Ann, so Bob's Start returns false.
    EXPECT_FALSE(bob.Start());
}

// Random datagrams from a stranger and from a party: nothing crashes, the engine keeps working.
TEST_F(VoxlingEngineTest, RandomDatagramsAreSurvived) {
    Side bob("Bob");
    ASSERT_TRUE(bob.Start());
    RawPeer noise;
    bob.engine->Parties().Add(noise.Address(), "noise", true);
    std::mt19937 random(11);
    for (int i = 0; i < 3000; ++i) {
        std::string datagram(random() % 40 + 1, '\0');
        for (char& c : datagram)
            c = static_cast<char>(random());
        // Calls are skipped because one would start ringing before the final check.
        if (datagram[0] == static_cast<char>(Kind::kCall))
            continue;  // a Call would start ringing; covered above
        noise.Send(bob, datagram);
    }
    Side ann("Ann");
    ASSERT_TRUE(ann.Start());
    ann.engine->Dial(bob.Address());
    // After the noise, a real call still rings at Bob.
    EXPECT_EQ(bob.sink.WaitFor(N::kIncomingCall), 0);
}

// Ann's microphone through the engine, the socket and Bob's engine into the Player of Ann.
TEST_F(VoxlingEngineTest, VoiceFramesReachTheCallersPlayer) {
    TestCodecFactory codecs;
    auto mic = std::make_shared<FakeWaveInLog>();
    auto speaker = std::make_shared<FakeWaveOutLog>();
    Recorder recorder(std::make_unique<FakeWaveIn>(mic), codecs);

    SkippableClock clock;
    FakeNotificationSink ann_sink, bob_sink;
    // Ann's services carry the recorder on the fake microphone. Bob's carry a factory that makes a
    // Player on the fake speaker for each party.
    EngineServices ann_services{&clock, &ann_sink, nullptr, nullptr, &recorder, ""};
    EngineServices bob_services{&clock,
                                &bob_sink,
                                nullptr,
                                [&] {
                                    return std::make_unique<Player>(
                                        std::make_unique<FakeWaveOut>(speaker), codecs,
                                        PlayerSettings{});
                                },
                                nullptr,
                                ""};
    Engine ann(ann_services), bob(bob_services);
    EngineSettings settings;
    settings.port = 0;
    settings.codec_byte = kCodecG7231;
    settings.identity = "Ann";
    ASSERT_TRUE(ann.Start(settings));
    settings.identity = "Bob";
    settings.answer_mode = AnswerMode::kAccept;
    ASSERT_TRUE(bob.Start(settings));
    ASSERT_EQ(ann.Dial("127.0.0.1:" + std::to_string(bob.Port())), 0);
    ASSERT_EQ(bob_sink.WaitFor(N::kIncomingConnected), 0);

    {
        std::lock_guard lock(mic->mutex);
        // Eight 240-sample frames, each filled with i * 100, so their order can be read back from
        // the first sample.
        for (int16_t i = 1; i <= 8; ++i)
            mic->frames.push_back(std::vector<int16_t>(240, static_cast<int16_t>(i * 100)));
    }
    // Eight frames in two datagrams of four; the test codec carries each frame's first 12
    // samples, so Bob's device sees them in order.
    ASSERT_TRUE(WaitUntil([&] { return speaker->Written() >= 8; }));
    std::lock_guard lock(speaker->mutex);
    for (int16_t i = 0; i < 8; ++i)
        EXPECT_EQ(speaker->written[static_cast<size_t>(i)][0], (i + 1) * 100);
    // Bob's incoming traffic rate is above zero.
    EXPECT_GT(bob.TrafficRate(false), 0);
}

// New settings reach a running engine: the identity and the Off text at once; the codec and the
// packet size only once the call in progress has ended.
TEST_F(VoxlingEngineTest, SettingsAppliedWhileRunning) {
    Side ann("Ann");
    ann.settings.codec_byte = 1;
    ann.settings.frames_per_packet = 4;
    ASSERT_TRUE(ann.Start());
    RawPeer bob;

    EngineSettings changed = ann.settings;
    changed.identity = "Annie";
    changed.refuse_text = "Out to lunch";
    ann.engine->ApplySettings(changed);
    // The Call names "Annie", the identity just applied, and is refused at once with the new Off
    // text.
    bob.Send(ann, BuildCall(0, "Bob", "Annie"));
    const std::optional<std::string> refused = bob.Receive();
    ASSERT_TRUE(refused);
    const auto reply = ParseCallReply(*refused);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, ReplyKind::kRefuse);
    EXPECT_EQ(reply->identity, "Annie");
    EXPECT_EQ(reply->message, "Out to lunch");
    // Drains repeated replies so the next Receive gets the Call.
    while (bob.Receive(200)) {
    }

    // A call set up with codec 1 and four frames a packet keeps them...
    changed.refuse_text.clear();
    ann.engine->ApplySettings(changed);
    ASSERT_EQ(ann.engine->Dial(bob.Address().Dotted() + ":" + std::to_string(bob.Address().port)),
              0);
    const std::optional<std::string> first = bob.Receive();
    ASSERT_TRUE(first);
    ASSERT_TRUE(ParseCall(*first));
    EXPECT_EQ(ParseCall(*first)->codec_byte, 1);
    changed.codec_byte = 0;
    changed.frames_per_packet = 2;
    ann.engine->ApplySettings(changed);
    // Settings applied during a set-up wait. Current() keeps codec 1 and four frames, and the
    // repeated Call still carries codec 1.
    EXPECT_EQ(ann.engine->Current().codec_byte, 1);
    EXPECT_EQ(ann.engine->Current().frames_per_packet, 4);
    const std::optional<std::string> resent = bob.Receive();
    ASSERT_TRUE(resent);
    ASSERT_TRUE(ParseCall(*resent));
    EXPECT_EQ(ParseCall(*resent)->codec_byte, 1);

    // ...and once it has ended, the next call takes the new ones.
    ann.engine->Hangup({}, kHangupNormal);
    // After the hangup, the waiting settings take effect.
    ASSERT_TRUE(WaitUntil([&] { return ann.engine->Current().codec_byte == 0; }));
    EXPECT_EQ(ann.engine->Current().frames_per_packet, 2);
    while (bob.Receive(200)) {
    }
    ASSERT_EQ(ann.engine->Dial(bob.Address().Dotted() + ":" + std::to_string(bob.Address().port)),
              0);
    std::optional<std::string> next;
    // Skips the earlier hangup and anything else until a Call arrives.
    ASSERT_TRUE(WaitUntil([&] {
        next = bob.Receive(100);
        return next && ParseCall(*next).has_value();
    }));
    EXPECT_EQ(ParseCall(*next)->codec_byte, 0);
    EXPECT_EQ(ParseCall(*next)->identity, "Annie");
    ann.engine->Hangup({}, kHangupNormal);
}

}  // namespace
