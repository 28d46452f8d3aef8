// `Player`: one party's voice, decoded into a ring of 100 output buffers held between a minimum
// and a maximum delay, with a monitor thread that frees played buffers and measures the level.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "voxling/codec.h"
#include "voxling/voice_sink.h"
#include "voxling/wave_out.h"

namespace voxling {

inline constexpr size_t kRingSize = 100;
inline constexpr uint32_t kMonitorStepMs = 10;

struct PlayerSettings {
    int delay_ms = 100;
    int max_delay_ms = 1000;
    bool out_gain = false;
    int volume = 500;  // 0-1000
    int device = -1;   // -1 = wave mapper
};

class Player final : public VoiceSink {
  public:
    Player(std::unique_ptr<WaveOut> out, CodecFactory& codecs, const PlayerSettings& settings);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // VoiceSink: the frames of one Audio datagram; a partial last frame is dropped.
    void PlayPacket(uint8_t codec_byte, std::string_view frames) override {
        Play(codec_byte, frames);
    }
    void StartPlaying() override { StartIfPaused(); }
    int DelayMs() const override { return CurrentDelay(); }

    // 0; -1 = the device cannot open or the ring is full; -2 = no decoder for this codec.
    int Play(uint8_t codec_byte, std::string_view frames);
    // One frame of PCM at `rate`: 0 (queued, or dropped by the delay bound) or -1.
    int WriteFrame(std::span<const int16_t> samples, int rate);
    void StartIfPaused();
    int OutputLevel() const;
    int CurrentDelay() const;
    bool Playing() const;

    void SetVolume(int setting);
    void SetDelay(int ms) { settings_delay_ = ms; }
    void SetMaxDelay(int ms) { settings_max_delay_ = ms < 50 ? 50 : ms; }
    void SetOutGain(bool on) { out_gain_ = on; }
    void SetDevice(int device) { device_ = device; }

  private:
    struct Slot {
        bool in_use = false;
        size_t samples = 0;
        int level = 0;  // measured when written, shown while it plays
    };
    bool OpenLocked(int rate);
    // Closes the device with the lock held; waits for the monitor unless called from it.
    void CloseLocked(bool from_monitor);
    void Monitor();

    std::unique_ptr<WaveOut> out_;
    CodecFactory& codecs_;
    std::unique_ptr<CodecStream> decoder_;
    int decoder_index_ = -1;

    std::atomic<int> settings_delay_;
    std::atomic<int> settings_max_delay_;
    std::atomic<bool> out_gain_;
    std::atomic<int> volume_;
    std::atomic<int> device_;

    mutable std::mutex mutex_;  // the ring and the counters
    bool open_ = false;
    bool playing_ = false;
    int rate_ = 0;
    size_t write_position_ = 0;
    size_t read_position_ = 0;
    uint64_t written_ = 0;
    uint64_t played_ = 0;
    int level_ = 0;
    std::array<Slot, kRingSize> ring_{};

    // The monitor waits for the lock only while no stop is asked, so a writer that closes the
    // device under the lock (rate change) can wait for it to end.
    std::thread monitor_;
    std::atomic<bool> monitor_stop_{false};
};

}  // namespace voxling
