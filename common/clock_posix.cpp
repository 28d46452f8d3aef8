// The real clock on POSIX; date and time texts in the United States style that Wine's default
// locale gives, so that native runs read like the programs.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "common/clock.h"

namespace {

// Clock for POSIX builds: monotonic milliseconds from steady_clock, wall time from CLOCK_REALTIME,
// and date and time texts formatted by hand rather than from the locale.
class PosixClock final : public Clock {
public:
    uint64_t NowMs() override {
        using namespace std::chrono;
        // steady_clock's epoch is unspecified, so only differences between two readings mean
        // anything.
        return static_cast<uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    LocalTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm parts{};
        // localtime_r fills a tm the caller owns, so concurrent calls share no buffer; tm_year
        // counts from 1900 and tm_mon from 0, hence the corrections below.
        localtime_r(&ts.tv_sec, &parts);
        LocalTime t;
        t.year = parts.tm_year + 1900;
        t.month = parts.tm_mon + 1;
        t.day = parts.tm_mday;
        t.hour = parts.tm_hour;
        t.minute = parts.tm_min;
        t.second = parts.tm_sec;
        // The milliseconds come from the same timespec as the seconds, so both describe one
        // instant.
        t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        t.weekday = parts.tm_wday;
        return t;
    }

    std::string DateText(const LocalTime& when) override {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d/%d", when.month, when.day, when.year);
        return text;
    }

    std::string TimeText(const LocalTime& when) override {
        char text[32];
        // Hours 0 and 12 both show as 12: 0:05:09 prints "12:05:09 AM", and 13:05:09 prints
        // "1:05:09 PM".
        const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, when.minute, when.second,
                      when.hour < 12 ? "AM" : "PM");
        return text;
    }

    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

Clock& SystemClock() {
    static PosixClock clock;
    return clock;
}
