// The engine's `Notification`s carried to the window thread: posted ones at once, synchronous
// ones waited for until the window has handled them (message box included).
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "voxling/notification.h"

// The window message of every notification: WM_USER, number as wparam, argument as lparam.
inline constexpr UINT kNotificationMessage = WM_USER;
// A synchronous notification waiting in the queue; the window takes it with TakeWaiting.
inline constexpr UINT kWaitingNotificationMessage = WM_APP + 1;

class WindowSink final : public voxling::NotificationSink {
  public:
    // Until the window exists, notifications wait here and reach it once it is attached.
    void Attach(HWND window);
    void Notify(voxling::Notification notification, int argument) override;

    struct Waiting {
        voxling::Notification notification;
        int argument;
        uint64_t ticket;
    };
    // Window thread: the oldest waiting notification, and then Done with its ticket.
    bool TakeWaiting(Waiting& out);
    void Done(uint64_t ticket);

    // Releases every waiting engine thread and makes later ones return at once, so that the
    // engine can be stopped from the window thread.
    void Release();

  private:
    std::mutex mutex_;
    HWND window_ = nullptr;
    std::deque<std::pair<voxling::Notification, int>> early_;
    std::condition_variable handled_;
    std::deque<Waiting> queue_;
    uint64_t next_ticket_ = 0;
    std::set<uint64_t> done_;  // nested boxes may finish a later ticket first
    bool released_ = false;
};
