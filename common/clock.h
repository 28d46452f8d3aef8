// Time as the cores see it: a monotonic millisecond count, local date and time, and pauses.
#pragma once

#include <cstdint>
#include <string>

// A moment of local wall-clock time.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 0;  // 0 Sunday - 6 Saturday
};

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start; never goes back.
    virtual uint64_t NowMs() = 0;

    // The local date and time now.
    virtual LocalTime Now() = 0;

    // `when` in the system's default short date format, without user overrides.
    virtual std::string DateText(const LocalTime& when) = 0;

    // `when` in the system's default time format, without user overrides.
    virtual std::string TimeText(const LocalTime& when) = 0;

    // Pauses the caller. A front end may let window messages through while it waits.
    virtual void SleepMs(uint32_t ms) = 0;
};

// The platform's clock (clock_win.cpp or clock_posix.cpp).
Clock& SystemClock();
