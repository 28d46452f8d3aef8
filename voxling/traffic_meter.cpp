// The traffic meter's period arithmetic.
#include "voxling/traffic_meter.h"

namespace voxling {

void TrafficMeter::Count(size_t length, uint64_t now_ms) {
    std::lock_guard lock(mutex_);
    sum_ += static_cast<int64_t>(length + kIpUdpHeaderBytes);
    if (period_end_ == 0)
        period_end_ = now_ms;
    while (now_ms > period_end_) {
        // Each closed period keeps four fifths of the old rate: in the steady state the rate
        // settles at five periods' bytes, which Rate() doubles into a per-second figure.
        rate_ = sum_ + static_cast<int64_t>(0.8 * static_cast<double>(rate_));
        period_end_ += kMeterPeriodMs;
        sum_ = 0;
    }
}

int TrafficMeter::Rate() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(static_cast<float>(rate_) * 1.9999999f);
}

}  // namespace voxling
