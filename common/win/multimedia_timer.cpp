// A multimedia timer whose expiry reaches a window as a posted message.
#include "common/win/multimedia_timer.h"

#include <mmsystem.h>

void MultimediaTimer::Attach(HWND window, UINT message, WPARAM which) {
    window_ = window;
    message_ = message;
    which_ = which;
}

bool MultimediaTimer::Start(UINT delay_ms, UINT resolution_ms, bool periodic) {
    Stop();
    id_ = timeSetEvent(delay_ms, resolution_ms, &MultimediaTimer::Fired,
                       reinterpret_cast<DWORD_PTR>(this),
                       (periodic ? TIME_PERIODIC : TIME_ONESHOT) | TIME_CALLBACK_FUNCTION);
    return id_ != 0;
}

void MultimediaTimer::Stop() {
    if (id_ != 0) timeKillEvent(id_);
    id_ = 0;
}

// Runs on the timer thread: it only posts, and touches nothing the window thread writes.
void CALLBACK MultimediaTimer::Fired(UINT, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
    const auto* timer = reinterpret_cast<const MultimediaTimer*>(self);
    PostMessageA(timer->window_, timer->message_, timer->which_, 0);
}
