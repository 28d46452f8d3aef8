// Notifications reach the window as messages; a synchronous one holds its engine thread until
// the window has handled it, or until the engine is being stopped.
#include "voxling/win/window_sink.h"

// Posts the notifications that came before the window existed, in their order. It then posts one
// waiting message for each synchronous notification still queued, because those were queued with
// no post while window_ was null.
void WindowSink::Attach(HWND window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    for (const auto& [notification, argument] : early_)
        PostMessageA(window_, kNotificationMessage, static_cast<WPARAM>(notification), argument);
    early_.clear();
    for (size_t i = 0; i < queue_.size(); ++i)
        PostMessageA(window_, kWaitingNotificationMessage, 0, 0);
}

void WindowSink::Notify(voxling::Notification notification, int argument) {
    std::unique_lock lock(mutex_);
    if (!voxling::IsSynchronous(notification)) {
        if (window_)
            PostMessageA(window_, kNotificationMessage, static_cast<WPARAM>(notification),
                         argument);
        else
            early_.emplace_back(notification, argument);
        return;
    }
    if (released_)
        return;
    // Tickets start at 1 and grow by one, so each waiting thread can find its own entry in done_
    // even when nested boxes finish them out of order.
    const uint64_t ticket = ++next_ticket_;
    queue_.push_back({notification, argument, ticket});
    if (window_)
        PostMessageA(window_, kWaitingNotificationMessage, 0, 0);
    // The mutex is dropped while waiting, so the window thread can call TakeWaiting and Done. The
    // thread wakes once Done has marked this ticket or Release has run.
    handled_.wait(lock, [&] { return released_ || done_.count(ticket) > 0; });
    done_.erase(ticket);
}

bool WindowSink::TakeWaiting(Waiting& out) {
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

void WindowSink::Done(uint64_t ticket) {
    std::lock_guard lock(mutex_);
    done_.insert(ticket);
    handled_.notify_all();
}

void WindowSink::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    // Entries still queued are dropped, and their engine threads wake through released_ and return
    // without being handled.
    queue_.clear();
    handled_.notify_all();
}
