// A clock that moves only when a test (or a pause) moves it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"

class FakeClock final : public Clock {
public:
    uint64_t NowMs() override { return now_ms; }
    LocalTime Now() override { return local; }
    std::string DateText(const LocalTime& when) override;
    std::string TimeText(const LocalTime& when) override;
    // A pause moves the clock on at once and is recorded.
    void SleepMs(uint32_t ms) override {
        sleeps.push_back(ms);
        now_ms += ms;
    }

    void Advance(uint64_t ms) { now_ms += ms; }

    uint64_t now_ms = 1000;
    LocalTime local{2026, 12, 13, 14, 5, 9, 0, 0};
    std::vector<uint32_t> sleeps;
};
