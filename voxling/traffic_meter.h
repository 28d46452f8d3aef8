// `TrafficMeter`: a decaying byte rate over 100 ms periods, for the TX and RX figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace voxling {

inline constexpr size_t kIpUdpHeaderBytes = 28;
inline constexpr uint64_t kMeterPeriodMs = 100;

class TrafficMeter {
  public:
    // One datagram of `length` bytes passed at `now_ms` (the tick counter).
    void Count(size_t length, uint64_t now_ms);
    // Bytes per second in the steady state; keeps its last value once traffic stops.
    int Rate() const;

  private:
    mutable std::mutex mutex_;  // the send thread and the receive thread both count
    int64_t rate_ = 0;
    int64_t sum_ = 0;
    uint64_t period_end_ = 0;
};

}  // namespace voxling
