// The real clock on Windows: GetTickCount64 and the locale's default date and time formats.
#include <windows.h>

#include "common/clock.h"

namespace {

// Copies every LocalTime field into a SYSTEMTIME, narrowing each to WORD, for the Windows
// formatting calls below.
SYSTEMTIME ToSystemTime(const LocalTime& t) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    st.wMilliseconds = static_cast<WORD>(t.millisecond);
    st.wDayOfWeek = static_cast<WORD>(t.weekday);
    return st;
}

class WinClock final : public Clock {
public:
    // GetTickCount64 counts milliseconds since the system started and does not wrap after 49.7
    // days the way the 32-bit GetTickCount does.
    uint64_t NowMs() override { return GetTickCount64(); }

    LocalTime Now() override {
        SYSTEMTIME st{};
        // GetLocalTime already gives local time with the weekday and milliseconds, so no
        // conversion from UTC is needed.
        GetLocalTime(&st);
        LocalTime t;
        t.year = st.wYear;
        t.month = st.wMonth;
        t.day = st.wDay;
        t.hour = st.wHour;
        t.minute = st.wMinute;
        t.second = st.wSecond;
        t.millisecond = st.wMilliseconds;
        t.weekday = st.wDayOfWeek;
        return t;
    }

    std::string DateText(const LocalTime& when) override {
        const SYSTEMTIME st = ToSystemTime(when);
        // Starts empty so that the result is an empty string if the call writes nothing.
        char text[128] = "";
        // A null format picture selects the locale's default short date; LOCALE_NOUSEROVERRIDE
        // ignores formats the user has customised, so every machine with that locale prints alike.
        GetDateFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, nullptr, text,
                       sizeof text);
        return text;
    }

    std::string TimeText(const LocalTime& when) override {
        const SYSTEMTIME st = ToSystemTime(when);
        char text[128] = "";
        // Same pattern as DateText: a null picture gives the locale's default time format, and the
        // buffer starts empty for the case where nothing is written.
        GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, nullptr, text,
                       sizeof text);
        return text;
    }

    void SleepMs(uint32_t ms) override { Sleep(ms); }
};

}  // namespace

Clock& SystemClock() {
    static WinClock clock;
    return clock;
}
