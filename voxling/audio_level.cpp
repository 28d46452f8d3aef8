// Levels in hundredths of a dB against full scale, gains and delay limits.
#include "voxling/audio_level.h"

#include <algorithm>
#include <cmath>

namespace voxling {
namespace {

// The filter's coefficients as the single-precision numbers they have always been.
constexpr long double kFeed = 0.9953096508979797L;
constexpr long double kFeedback = 0.9906193614006042L;
constexpr long double kFullScalePower = 1073741824.0L;  // 2^30

int LevelOf(long double power) {
    return static_cast<int>(1000.0L * std::log10(power / kFullScalePower));
}

}  // namespace

int InputLevelMeter::Measure(std::span<const int16_t> samples) {
    long double peak = static_cast<long double>(samples.size());
    for (size_t n = 0; n < samples.size(); ++n) {
        const int64_t x = samples[n];
        const int64_t y = static_cast<int64_t>(kFeed * x - kFeed * previous_input_ +
                                               kFeedback * previous_output_);
        previous_input_ = x;
        previous_output_ = y;
        // The first sample's output still carries the previous buffer's step; it does not count.
        if (n > 0)
            peak = std::max(peak, static_cast<long double>(y) * y);
    }
    return LevelOf(peak);
}

int OutputLevel(std::span<const int16_t> samples) {
    long double peak = 1;
    for (size_t n = 0; n < samples.size(); n += 2)
        peak = std::max(peak, static_cast<long double>(samples[n]) * samples[n]);
    return LevelOf(peak);
}

void ApplyGain(std::span<int16_t> samples) {
    for (int16_t& s : samples)
        s = static_cast<int16_t>(std::clamp(s * kGainFactor, -32768, 32767));
}

int ConstrainedDelay(int requested_ms, int max_delay_ms) {
    if (requested_ms <= max_delay_ms - kDelayGapMs)
        return requested_ms;
    return max_delay_ms <= kDelayGapMs ? 0 : max_delay_ms - kDelayGapMs;
}

int ConstrainedMaxDelay(int requested_ms, int delay_ms) {
    return std::max({requested_ms, delay_ms + kDelayGapMs, kMinMaxDelayMs});
}

uint32_t VolumeValue(int setting) {
    const uint32_t one = static_cast<uint32_t>(std::clamp(setting, 0, 1000)) * 65535u / 1000u;
    return one | (one << 16);
}

}  // namespace voxling
