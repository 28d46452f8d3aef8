// The real tick counter plus an offset a test may push on, safe to read from every thread; its
// pauses are real, and its local time is fixed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/clock.h"

class SkippableClock final : public Clock {
  public:
    uint64_t NowMs() override { return SystemClock().NowMs() + offset_ms.load(); }
    LocalTime Now() override { return {2006, 3, 18, 14, 5, 9, 0, 6}; }
    std::string DateText(const LocalTime& when) override { return SystemClock().DateText(when); }
    std::string TimeText(const LocalTime& when) override { return SystemClock().TimeText(when); }
    void SleepMs(uint32_t ms) override { SystemClock().SleepMs(ms); }
    std::atomic<uint64_t> offset_ms{0};
};
