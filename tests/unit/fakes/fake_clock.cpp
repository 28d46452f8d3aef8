// A clock that moves only when a test (or a pause) moves it.
#include "fakes/fake_clock.h"

#include <cstdio>

// Fixed, simple texts so that tests can spell them out.
std::string FakeClock::DateText(const LocalTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", when.month, when.day, when.year);
    return text;
}

std::string FakeClock::TimeText(const LocalTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
    return text;
}
