// `CallQueue`: calls queued on any thread and run on one.
#include "common/call_queue.h"

#include <utility>

void CallQueue::SetWake(Wake wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void CallQueue::Post(std::function<void()> call) {
    Wake wake;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        if (wake_pending_ || !wake_)
            return;
        wake_pending_ = true;
        wake = wake_;
    }
    // Outside the lock: a wake that runs the queue at once must not deadlock.
    if (!wake()) {
        std::lock_guard lock(mutex_);
        wake_pending_ = false;
    }
}

void CallQueue::RunPending() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            wake_pending_ = false;
            if (calls_.empty())
                return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
}
