// Sequences of voice datagrams from several loopback peers through a running Engine with fake
// sound (call set-up, parties, chat, short messages, conference lists). A conference list is
// rewritten to name loopback addresses only, so that nothing the engine is told to contact lies
// outside this machine.
// Oracles: the party table never exceeds its limit, every party can be hung up, and nothing a
// peer sent puts a control character into Voxling.log.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/clock.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/udp_receive.h"
#include "common/udp_send_to.h"
#include "fakes/fake_notification_sink.h"
#include "fakes/skippable_clock.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "voxling/datagram.h"
#include "voxling/engine.h"

using namespace voxling;

namespace {

constexpr int kPeers = 3;
constexpr int kMostDatagrams = 12;
constexpr char kLoopback[] = "127.0.0.1";
// Past an accepted call's resends, well short of a party's time-out.
constexpr uint64_t kMostPushMs = 4000;

class SilentSink final : public VoiceSink {
  public:
    void PlayPacket(uint8_t, std::string_view) override {}
    void StartPlaying() override {}
    int DelayMs() const override { return 0; }
};

struct Peers {
    Peers() {
        for (net::UdpSocket& s : sockets)
            FUZZ_CHECK(s.Open() && s.Bind(0));
        FUZZ_CHECK(probe.Open() && probe.Bind(0));
    }
    void Drain() {
        for (net::UdpSocket& s : sockets)
            while (ReceiveDatagram(s, kDatagramSize)) {
            }
        while (ReceiveDatagram(probe, kDatagramSize)) {
        }
    }
    net::UdpSocket sockets[kPeers];
    net::UdpSocket probe;  // only ever sends a KeepAlive, which a stranger gets a Hangup for
};

// Every entry moved to 127.x.y.z, keeping the rest of its address, port and name.
std::string OnLoopback(const std::string& datagram) {
    std::vector<ConferenceEntry> entries = ParseConferenceList(datagram);
    for (ConferenceEntry& entry : entries)
        entry.address.ip[0] = 127;
    return BuildConferenceList(entries);
}

// True once every datagram sent before has been handled: they are read in order, and the
// probe's KeepAlive comes after them.
bool Handled(Peers& peers, uint16_t port) {
    SendDatagramTo(peers.probe, kLoopback, port, BuildKeepAlive());
    for (int waited = 0; waited < 1000; ++waited) {
        if (ReceiveDatagram(peers.probe, kDatagramSize))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Hangs up every party. A set-up in progress ignores a hang-up and ends on its own (an accepted
// call gives up after its resends, seconds later: the clock is pushed on meanwhile, less than a
// party's time-out each time), after which the hang-up is pressed again.
bool AllHungUp(Engine& engine, SkippableClock& clock) {
    for (const PartyInfo& party : engine.Parties().Snapshot())
        engine.Hangup(party.address, kHangupNormal);
    engine.Hangup({}, kHangupNormal);
    uint64_t pushed_ms = 0;
    for (int waited = 0; waited < 2000; ++waited) {
        if (engine.Parties().Empty())
            return true;
        if (engine.State() == CallState::kIdle) {
            engine.Hangup({}, kHangupNormal);
        } else if (pushed_ms < kMostPushMs) {
            clock.offset_ms += 50;
            pushed_ms += 50;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return engine.Parties().Empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder;
    static const bool started = net::NetStartup();
    static Peers peers;
    FUZZ_CHECK(started);
    FuzzInput in(data, size);
    const uint8_t choices = in.Byte();

    FakeNotificationSink sink;
    SkippableClock clock;
    EngineServices services;
    services.clock = &clock;
    services.sink = &sink;
    services.codec_available = [choices](uint8_t codec) { return (choices & 0x10) || codec == 0; };
    services.make_sink = [] { return std::make_unique<SilentSink>(); };
    services.log_folder = folder.path();
    EngineSettings settings;
    settings.identity = "Ann";
    settings.port = 0;
    settings.answer_mode = static_cast<AnswerMode>(choices & 3);
    settings.generate_log = (choices & 4) == 0;
    settings.refuse_text = (choices & 8) ? "not now" : "";
    Engine engine(services);
    FUZZ_CHECK(engine.Start(settings));
    peers.Drain();

    for (int n = 0; n < kMostDatagrams && !in.Empty(); ++n) {
        const uint8_t from = in.Byte() % kPeers;
        std::string datagram = in.Until("\xFF\xFE").substr(0, kDatagramSize);
        if (datagram.empty())
            continue;
        if (static_cast<uint8_t>(datagram[0]) == static_cast<uint8_t>(Kind::kConferenceList))
            datagram = OnLoopback(datagram);
        SendDatagramTo(peers.sockets[from], kLoopback, engine.Port(), datagram);
    }
    Handled(peers, engine.Port());

    FUZZ_CHECK(engine.Parties().Count() <= kPartyLimit);
    FUZZ_CHECK(AllHungUp(engine, clock));
    engine.Stop();

    const std::string log_path = folder / "Voxling.log";
    if (const auto log = files::Read(log_path)) {
        for (const std::string& line : SplitCrLfLines(*log))
            FUZZ_CHECK(!HasControl(line));
        files::Remove(log_path);
    }
    return 0;
}
