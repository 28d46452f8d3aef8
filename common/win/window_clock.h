// A clock for cores that pause both on the window thread and on threads of their own: on the
// window thread a pause lets window messages through, so the window stays responsive.
#pragma once

#include <cstdint>
#include <string>

#include "common/clock.h"

class WindowThreadClock final : public Clock {
  public:
    // The thread that makes the clock is taken as the window thread.
    WindowThreadClock();

    uint64_t NowMs() override { return SystemClock().NowMs(); }
    LocalTime Now() override { return SystemClock().Now(); }
    std::string DateText(const LocalTime& when) override { return SystemClock().DateText(when); }
    std::string TimeText(const LocalTime& when) override { return SystemClock().TimeText(when); }
    // Safe on any thread; only the window thread's pauses handle messages.
    void SleepMs(uint32_t ms) override;

  private:
    const unsigned long window_thread_;
};
