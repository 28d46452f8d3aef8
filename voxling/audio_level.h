// Sample arithmetic of the sound path: levels, the DC-blocking filter, gains and the delay rules.
#pragma once

#include <cstdint>
#include <span>

namespace voxling {

inline constexpr int kNoLevel = -10000;         // device not running
inline constexpr int kOutputOpenLevel = -9000;  // a freshly opened output
inline constexpr int kGainFactor = 3;           // the "10 dB" gains
inline constexpr int kMinMaxDelayMs = 50;
inline constexpr int kDelayGapMs = 100;  // max delay stays this far above the minimum

// The input level of one captured buffer, carrying the DC-blocking filter's state across
// buffers so that a constant offset from the sound card does not read as loudness.
class InputLevelMeter {
  public:
    int Measure(std::span<const int16_t> samples);
    void Reset() { previous_input_ = 0, previous_output_ = 0; }

  private:
    int64_t previous_input_ = 0;
    int64_t previous_output_ = 0;
};

// The level of a playing buffer from its even-numbered samples (every other one, to save time).
int OutputLevel(std::span<const int16_t> samples);

// Multiplies every sample by three, limited to the 16-bit range.
void ApplyGain(std::span<int16_t> samples);

// A new minimum delay, kept at least 100 ms below the max delay.
int ConstrainedDelay(int requested_ms, int max_delay_ms);
// A new max delay, kept at least 100 ms above the minimum delay.
int ConstrainedMaxDelay(int requested_ms, int delay_ms);

// The wave-output volume word for a setting of 0-1000.
uint32_t VolumeValue(int setting);

}  // namespace voxling
