// The traffic meter: header bytes, 100 ms periods, the decay and the per-second figure.
#include <gtest/gtest.h>

#include "voxling/traffic_meter.h"

namespace {

using namespace voxling;

TEST(VoxlingTrafficMeterTest, SteadyTrafficSettlesAtItsByteRate) {
    TrafficMeter meter;
    // 97-byte voice datagrams, 8 per second: (97 + 28) * 8 = 1000 bytes per second.
    uint64_t now = 1000;
    for (int i = 0; i < 400; ++i, now += 125)
        meter.Count(97, now);
    EXPECT_NEAR(meter.Rate(), 1000, 20);
}

TEST(VoxlingTrafficMeterTest, PeriodArithmetic) {
    TrafficMeter meter;
    meter.Count(72, 500);  // starts the period at 500; 100 bytes pending
    EXPECT_EQ(meter.Rate(), 0);
    meter.Count(72, 501);          // closes one period with 200 bytes
    EXPECT_EQ(meter.Rate(), 399);  // 200 * 1.9999999 truncated
    meter.Count(72, 750);          // two more periods: 100 + 160 = 260, then 0 + 208
    EXPECT_EQ(meter.Rate(), 415);  // 208 * 1.9999999 truncated
}

TEST(VoxlingTrafficMeterTest, KeepsItsValueWithoutTraffic) {
    TrafficMeter meter;
    meter.Count(72, 100);
    meter.Count(72, 200);
    const int rate = meter.Rate();
    EXPECT_EQ(meter.Rate(), rate);
    EXPECT_GT(rate, 0);
}

}  // namespace
