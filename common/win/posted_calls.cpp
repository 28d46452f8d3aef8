// Calls that other threads hand to a window's thread.
#include "common/win/posted_calls.h"

#include <utility>

void PostedCalls::Attach(HWND window, UINT message) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    message_ = message;
}

void PostedCalls::Post(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    // One message serves everything queued until it is handled; a queue of thousands of
    // messages would only cost the window's thread more.
    if (!announced_ && window_)
        announced_ = PostMessageA(window_, message_, 0, 0) != FALSE;
}

void PostedCalls::RunPending() {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls.swap(calls_);
        announced_ = false;
    }
    // Outside the lock: a call may post again, or pump messages.
    for (auto& call : calls)
        call();
}
