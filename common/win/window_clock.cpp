// A clock whose pauses on the window thread let window messages through.
#include "common/win/window_clock.h"

#include <windows.h>

#include "common/win/window_helpers.h"

WindowThreadClock::WindowThreadClock() : window_thread_(GetCurrentThreadId()) {}

void WindowThreadClock::SleepMs(uint32_t ms) {
    if (GetCurrentThreadId() == window_thread_)
        PumpingSleep(ms);
    else
        Sleep(ms);
}
