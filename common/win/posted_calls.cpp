// `PostedCalls`: calls that other threads hand to a window's thread.
#include "common/win/posted_calls.h"

void PostedCalls::Attach(HWND window, UINT message) {
    SetWake([window, message] { return PostMessageA(window, message, 0, 0) != FALSE; });
}
