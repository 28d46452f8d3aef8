// A multimedia timer whose expiry reaches a window as a posted message, so the work it starts
// runs on the window's thread between other messages, never in the middle of one.
#pragma once

#include <windows.h>

class MultimediaTimer {
public:
    MultimediaTimer() = default;
    ~MultimediaTimer() { Stop(); }
    MultimediaTimer(const MultimediaTimer&) = delete;
    MultimediaTimer& operator=(const MultimediaTimer&) = delete;

    // Where each expiry goes: `message` with `which` as its wparam, posted to `window`. Set once,
    // before the first Start: the timer thread reads these without a lock.
    void Attach(HWND window, UINT message, WPARAM which);

    // Starts (or starts anew) a one-shot or periodic timer of `delay_ms`.
    bool Start(UINT delay_ms, UINT resolution_ms, bool periodic);
    // Stops it; stopping a timer that is not running does nothing.
    void Stop();
    bool running() const { return id_ != 0; }

private:
    static void CALLBACK Fired(UINT id, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR);

    UINT id_ = 0;
    HWND window_ = nullptr;
    UINT message_ = 0;
    WPARAM which_ = 0;
};
