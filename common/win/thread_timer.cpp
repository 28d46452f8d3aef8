// A one-shot multimedia timer whose expiry runs its work on the timer's own thread.
#include "common/win/thread_timer.h"

#include <mmsystem.h>

bool ThreadTimer::Start(UINT delay_ms, UINT resolution_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_)
        return false;
    KillLocked();
    // Under the lock, so that an expiry cannot look for its id before it has been stored.
    id_ = timeSetEvent(delay_ms, resolution_ms, &ThreadTimer::Fired,
                       reinterpret_cast<DWORD_PTR>(this), TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
    return id_ != 0;
}

void ThreadTimer::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    KillLocked();
}

void ThreadTimer::StopAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_ = true;
    KillLocked();
    idle_.wait(lock, [this] { return running_ == 0; });
}

void ThreadTimer::KillLocked() {
    // A one-shot timer that has fired is gone already; its id may have been handed out again.
    if (id_ != 0)
        timeKillEvent(id_);
    id_ = 0;
}

void CALLBACK ThreadTimer::Fired(UINT id, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
    auto* timer = reinterpret_cast<ThreadTimer*>(self);
    {
        std::lock_guard<std::mutex> lock(timer->mutex_);
        // Stopped or started anew while this expiry was on its way: it no longer counts.
        if (id != timer->id_ || timer->ended_)
            return;
        timer->id_ = 0;
        ++timer->running_;
    }
    timer->work_();
    std::lock_guard<std::mutex> lock(timer->mutex_);
    --timer->running_;
    timer->idle_.notify_all();
}
