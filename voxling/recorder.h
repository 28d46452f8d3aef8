// `Recorder`: captured frames, their level through the DC-blocking filter, the silence test
// and the encoder, one frame at a time for the engine's send thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "voxling/audio_level.h"
#include "voxling/codec.h"
#include "voxling/wave_in.h"

namespace voxling {

inline constexpr size_t kMaxInputBuffers = 100;
inline constexpr int kThresholdOff = -50;  // dB; at or below it every frame counts as voiced
inline constexpr int kQuietFramesSent = 10;

inline constexpr int kNoFrameYet = -1;
inline constexpr int kInputSilent = -2;
inline constexpr int kRecorderClosed = -3;

// The mixer component type of a microphone input line (MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE).
inline constexpr uint32_t kSourceMicrophone = 0x1003;
inline constexpr int kDefaultRecordLevel = 500;  // 0-1000

class Recorder {
  public:
    Recorder(std::unique_ptr<WaveIn> in, CodecFactory& codecs)
        : in_(std::move(in)), codecs_(codecs) {}
    ~Recorder() { StopCapture(); }

    // 0, or -1 when the codec index is above 2, the encoder or the device cannot open.
    int StartCapture(uint8_t codec_byte, int buffering_ms);
    // Appends the next encoded frame to `out` and returns its length; or kNoFrameYet,
    // kInputSilent (a quiet frame withheld) or kRecorderClosed.
    int NextFrame(std::string& out);
    void StopCapture();
    // The last frame's level, or -10000 when closed.
    int InputLevel() const;
    size_t BufferCount() const;

    void SetInGain(bool on) { in_gain_ = on; }
    void SetDevice(int device) { device_ = device; }
    void SetThreshold(int db) { threshold_db_ = db; }
    // Keeps the microphone line's level (0-1000) and applies it through the mixer now while
    // capturing, else at the next StartCapture. Nothing at all on a system without a mixer.
    void SetRecordLevel(uint32_t source_line_type, int level);

  private:
    std::unique_ptr<WaveIn> in_;
    CodecFactory& codecs_;
    std::atomic<bool> in_gain_{false};
    std::atomic<int> device_{-1};
    std::atomic<int> threshold_db_{kThresholdOff};
    std::atomic<uint32_t> source_line_type_{kSourceMicrophone};
    std::atomic<int> record_level_{kDefaultRecordLevel};

    // Taking a frame and closing exclude each other, so the device never closes mid-frame.
    mutable std::mutex mutex_;
    bool open_ = false;
    std::unique_ptr<CodecStream> encoder_;
    size_t pcm_bytes_ = 0;
    size_t buffer_count_ = 0;
    size_t read_position_ = 0;
    int quiet_count_ = 0;
    int level_ = kNoLevel;
    InputLevelMeter meter_;
};

}  // namespace voxling
