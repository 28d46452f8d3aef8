// Levels of square waves and silence, gains at their limits, the delay rules and the volume word.
#include <gtest/gtest.h>

#include <vector>

#include "voxling/audio_level.h"

namespace {

using namespace voxling;

std::vector<int16_t> Square(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = (i / 8) % 2 ? -32768 : 32767;
    return s;
}

TEST(VoxlingAudioLevelTest, Levels) {
    struct Case {
        const char* name;
        std::vector<int16_t> samples;
        bool input;
        int level;
    };
    const Case cases[] = {
        {"input silence, 240 samples", std::vector<int16_t>(240), true, -6650},
        {"input silence, 320 samples", std::vector<int16_t>(320), true, -6525},
        {"output silence", std::vector<int16_t>(240), false, -9030},
        {"output full-scale square", Square(240), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.input) {
            InputLevelMeter meter;
            EXPECT_EQ(meter.Measure(c.samples), c.level);
        } else {
            EXPECT_EQ(OutputLevel(c.samples), c.level);
        }
    }
}

TEST(VoxlingAudioLevelTest, InputStepReadsThroughTheFilter) {
    // Silence, then full scale from the second sample on: the filter's first output after the
    // step is trunc(0.99530965 * 32767) = 32613, its peak; 1000 * log10(32613^2 / 2^30) = -4.1.
    std::vector<int16_t> step(240, 32767);
    step[0] = 0;
    InputLevelMeter meter;
    EXPECT_EQ(meter.Measure(step), -4);
    // The same full-scale buffer again: no new step, the filter's memory has decayed to about
    // a tenth (0.9906^240), about -20 dB.
    EXPECT_NEAR(meter.Measure(std::vector<int16_t>(240, 32767)), -2000, 100);
}

TEST(VoxlingAudioLevelTest, ConstantOffsetFadesOut) {
    InputLevelMeter meter;
    const std::vector<int16_t> offset(320, 1000);
    int level = 0;
    for (int i = 0; i < 50; ++i)
        level = meter.Measure(offset);
    EXPECT_LT(level, -6000);  // the DC-blocking filter has settled
}

TEST(VoxlingAudioLevelTest, GainLimits) {
    std::vector<int16_t> s = {10923, -10923, 1000, 0};
    ApplyGain(s);
    EXPECT_EQ(s, (std::vector<int16_t>{32767, -32768, 3000, 0}));
}

TEST(VoxlingAudioLevelTest, DelayRules) {
    EXPECT_EQ(ConstrainedDelay(950, 1000), 900);
    EXPECT_EQ(ConstrainedDelay(300, 1000), 300);
    EXPECT_EQ(ConstrainedDelay(80, 100), 0);
    EXPECT_EQ(ConstrainedMaxDelay(120, 100), 200);
    EXPECT_EQ(ConstrainedMaxDelay(20, -100), 50);
}

TEST(VoxlingAudioLevelTest, VolumeWord) {
    EXPECT_EQ(VolumeValue(500), 32767u | (32767u << 16));
    EXPECT_EQ(VolumeValue(1000), 0xFFFFFFFFu);
}

}  // namespace
