// Measures the voice engine with fake audio clocked in real time: the processor use of one engine
// holding one call and twenty parties (GSM-sized frames, four per packet, everyone talking), and
// the latency the engine adds between a voice datagram's arrival and its frames reaching the
// output device and starting to play. Not a test: run it by hand
// (build/<dir>/bin/voxling_bench [seconds]). Loopback only; every wait is bounded.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/udp_receive.h"
#include "common/udp_send_to.h"
#include "fakes/fake_audio.h"
#include "voxling/engine.h"
#include "voxling/player.h"
#include "voxling/recorder.h"

namespace {

using namespace voxling;
using Clock = std::chrono::steady_clock;

constexpr int kParties = 20;
constexpr int kFramesPerPacket = 4;
constexpr int kMaxSeconds = 60;
constexpr unsigned kSpareSeconds = 30;  // beyond the measured time, for start and stop

double Since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A microphone that fills one buffer every frame length of real time, with a loud frame whose
// first sample counts the frames.
class ClockedWaveIn final : public WaveIn {
  public:
    bool Open(int, int rate, size_t samples, size_t) override {
        std::lock_guard lock(mutex_);
        start_ = Clock::now();
        frame_ms_ = 1000.0 * static_cast<double>(samples) / rate;
        samples_ = samples;
        taken_ = 0;
        return true;
    }
    std::optional<std::vector<int16_t>> Filled(size_t) override {
        std::lock_guard lock(mutex_);
        if (Since(start_) < (taken_ + 1) * frame_ms_)
            return std::nullopt;
        std::vector<int16_t> frame(samples_, 8000);
        frame[0] = static_cast<int16_t>(taken_ & 0x7FFF);
        return frame;
    }
    void Requeue(size_t) override {
        std::lock_guard lock(mutex_);
        ++taken_;
    }
    void Close() override {}

  private:
    std::mutex mutex_;
    Clock::time_point start_;
    double frame_ms_ = 40;
    size_t samples_ = 320;
    uint64_t taken_ = 0;
};

// What the output devices saw, per frame number (the first sample): when it was written and
// when it began to play.
struct PlayLog {
    std::mutex mutex;
    std::map<int, double> written_ms, started_ms;
    Clock::time_point t0 = Clock::now();
};

// An output device that plays its buffers back to back in real time once started.
class ClockedWaveOut final : public WaveOut {
  public:
    explicit ClockedWaveOut(std::shared_ptr<PlayLog> log) : log_(std::move(log)) {}
    bool Open(int, int rate) override {
        std::lock_guard lock(mutex_);
        rate_ = rate;
        playing_ = false;
        queue_.clear();
        end_ms_ = 0;
        return true;
    }
    void Restart() override {
        std::lock_guard lock(mutex_);
        playing_ = true;
        end_ms_ = std::max(end_ms_, Now());
        Schedule();
    }
    void SetVolume(uint32_t) override {}
    bool Write(size_t slot, std::span<const int16_t> samples) override {
        std::lock_guard lock(mutex_);
        queue_.push_back({slot, samples.empty() ? -1 : samples[0],
                          1000.0 * static_cast<double>(samples.size()) / rate_, -1});
        if (log_) {
            std::lock_guard l(log_->mutex);
            log_->written_ms.emplace(queue_.back().number, Now());
        }
        Schedule();
        return true;
    }
    bool IsDone(size_t slot) override {
        std::lock_guard lock(mutex_);
        for (const Buffer& b : queue_)
            if (b.slot == slot)
                return b.end_ms >= 0 && b.end_ms <= Now();
        return true;
    }
    void Release(size_t slot) override {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [&](const Buffer& b) { return b.slot == slot; });
    }
    void Close() override {
        std::lock_guard lock(mutex_);
        queue_.clear();
        playing_ = false;
    }

  private:
    struct Buffer {
        size_t slot;
        int number;
        double length_ms;
        double end_ms;  // -1 until scheduled
    };
    double Now() const { return log_ ? Since(log_->t0) : Since(t0_); }
    // Gives every queued buffer its place on the device's timeline once playing.
    void Schedule() {
        if (!playing_)
            return;
        for (Buffer& b : queue_) {
            if (b.end_ms >= 0)
                continue;
            const double start = std::max(end_ms_, Now());
            b.end_ms = start + b.length_ms;
            end_ms_ = b.end_ms;
            if (log_) {
                std::lock_guard l(log_->mutex);
                log_->started_ms.emplace(b.number, start);
            }
        }
    }

    std::shared_ptr<PlayLog> log_;
    Clock::time_point t0_ = Clock::now();
    std::mutex mutex_;
    int rate_ = 8000;
    bool playing_ = false;
    double end_ms_ = 0;
    std::deque<Buffer> queue_;
};

class QuietSink final : public NotificationSink {
  public:
    void Notify(Notification, int) override {}
};

// One engine with a clocked microphone and clocked players.
struct BenchEngine {
    explicit BenchEngine(std::shared_ptr<PlayLog> log = nullptr)
        : recorder(std::make_unique<ClockedWaveIn>(), codecs) {
        EngineServices services;
        services.sink = &sink;
        services.recorder = &recorder;
        services.make_sink = [this, log]() -> std::unique_ptr<VoiceSink> {
            return std::make_unique<Player>(std::make_unique<ClockedWaveOut>(log), codecs,
                                            PlayerSettings{});
        };
        engine = std::make_unique<Engine>(services);
    }
    bool Start(const std::string& identity) {
        EngineSettings settings;
        settings.identity = identity;
        settings.port = 0;
        settings.frames_per_packet = kFramesPerPacket;
        return engine->Start(settings);
    }
    PeerAddress Address() const { return *PeerAddress::FromDotted("127.0.0.1", engine->Port()); }

    TestCodecFactory codecs;
    QuietSink sink;
    Recorder recorder;
    std::unique_ptr<Engine> engine;
};

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The hub engine in a process of its own, so that its processor time is its own: it tells the
// parent its port, learns the parties' ports, talks with them for `seconds` and prints its use.
void MeasureHub(int parties, int seconds) {
    int to_parent[2], to_child[2];
    if (pipe(to_parent) != 0 || pipe(to_child) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds + kSpareSeconds);  // a hub that hangs is ended, and so is the wait for it
        BenchEngine hub;
        if (!hub.Start("hub"))
            _exit(1);
        const uint16_t port = hub.engine->Port();
        (void)!write(to_parent[1], &port, sizeof port);
        std::vector<uint16_t> ports(static_cast<size_t>(parties));
        if (!ReadAll(to_child[0], ports.data(), ports.size() * sizeof(uint16_t)))
            _exit(1);
        for (uint16_t p : ports)
            hub.engine->Parties().Add(*PeerAddress::FromDotted("127.0.0.1", p), "peer", true);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // capture and playing settle
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double wall = Since(t0) / 1000.0, cpu = CpuSeconds() - cpu0;
        std::printf(
            "engine with %2d part%s: %5.1f %% of one core (%.2f s processor in %.1f s), "
            "sent %d B/s, received %d B/s\n",
            parties, parties == 1 ? "y  " : "ies", 100.0 * cpu / wall, cpu, wall,
            hub.engine->TrafficRate(true), hub.engine->TrafficRate(false));
        std::fflush(stdout);
        hub.engine->Stop();
        _exit(0);
    }
    uint16_t hub_port = 0;
    if (child < 0 || !ReadAll(to_parent[0], &hub_port, sizeof hub_port)) {
        std::printf("hub did not start\n");
        return;
    }
    std::vector<std::unique_ptr<BenchEngine>> peers;
    std::vector<uint16_t> ports;
    for (int i = 0; i < parties; ++i) {
        peers.push_back(std::make_unique<BenchEngine>());
        if (!peers.back()->Start("peer" + std::to_string(i)))
            return;
        peers.back()->engine->Parties().Add(*PeerAddress::FromDotted("127.0.0.1", hub_port), "hub",
                                            true);
        ports.push_back(peers.back()->engine->Port());
    }
    (void)!write(to_child[1], ports.data(), ports.size() * sizeof(uint16_t));
    int status = 0;
    waitpid(child, &status, 0);
    for (auto& p : peers)
        p->engine->Stop();
    close(to_parent[0]), close(to_parent[1]), close(to_child[0]), close(to_child[1]);
}

void Percentiles(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%s: median %.2f ms, 95th %.2f ms, max %.2f ms (%zu frames)\n", what,
                v[v.size() / 2], v[v.size() * 95 / 100], v.back(), v.size());
}

// A bare socket sends one packet of four GSM-sized frames every 160 ms, as a peer's engine would;
// the frames carry their numbers through the test codec to the clocked output.
void MeasureLatency(int seconds, int frames_per_packet) {
    auto log = std::make_shared<PlayLog>();
    BenchEngine engine(log);
    if (!engine.Start("listener"))
        return;
    net::UdpSocket peer;
    peer.Open();
    peer.Bind(0);
    engine.engine->Parties().Add(*PeerAddress::FromDotted("127.0.0.1", peer.BoundPort()), "peer",
                                 true);
    std::map<int, double> sent_ms;  // frame number -> when its datagram left
    const double packet_ms = 40.0 * frames_per_packet;
    const int packets = static_cast<int>(seconds * 1000 / packet_ms);
    int number = 0;
    for (int p = 0; p < packets; ++p) {
        // Wait for the moment the packet's last frame has been "captured".
        while (Since(log->t0) < (p + 1) * packet_ms)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::string datagram(1, '\0');
        for (int f = 0; f < frames_per_packet; ++f, ++number) {
            std::string frame(65, '\0');
            const auto n = static_cast<int16_t>(number);
            std::memcpy(frame.data(), &n, 2);
            datagram += frame;
        }
        const double now = Since(log->t0);
        for (int f = number - frames_per_packet; f < number; ++f)
            sent_ms[f] = now;
        SendDatagramTo(peer, "127.0.0.1", engine.engine->Port(), datagram);
        while (ReceiveDatagram(peer, kDatagramSize)) {
        }  // keep-alives from the engine
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    engine.engine->Stop();

    std::vector<double> handoff, waiting;
    std::lock_guard lock(log->mutex);
    for (const auto& [n, sent] : sent_ms) {
        const auto w = log->written_ms.find(n);
        const auto s = log->started_ms.find(n);
        if (w != log->written_ms.end())
            handoff.push_back(w->second - sent);
        if (s != log->started_ms.end())
            waiting.push_back(s->second - sent);
    }
    std::printf("%d frame(s) per packet, minimum delay %d ms:\n", frames_per_packet,
                PlayerSettings{}.delay_ms);
    Percentiles("  datagram arrival -> frame handed to the output device", handoff);
    // The jitter buffer's wait: the minimum delay, rounded up to whole frames at each start.
    Percentiles("  datagram arrival -> frame starts playing", waiting);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::clamp(argc > 1 ? std::atoi(argv[1]) : 10, 1, kMaxSeconds);
    alarm(static_cast<unsigned>(seconds) * 4 +
          kSpareSeconds * 3);  // the whole run, whatever happens
    MeasureHub(1, seconds);
    MeasureHub(kParties, seconds);
    MeasureLatency(seconds, kFramesPerPacket);
    MeasureLatency(seconds, 1);
    return 0;
}
