// A voice-engine notification sink that records every notification and lets a test wait for one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "voxling/notification.h"

class FakeNotificationSink final : public voxling::NotificationSink {
  public:
    void Notify(voxling::Notification n, int argument) override {
        std::lock_guard lock(mutex_);
        received_.emplace_back(n, argument);
        changed_.notify_all();
    }

    // The argument of the first `n` raised, waiting for it at most `timeout_ms`; -1000 when it
    // did not come.
    int WaitFor(voxling::Notification n, int timeout_ms = 8000) {
        std::unique_lock lock(mutex_);
        int argument = -1000;
        changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
            for (const auto& [got, arg] : received_)
                if (got == n) {
                    argument = arg;
                    return true;
                }
            return false;
        });
        return argument;
    }

    bool Saw(voxling::Notification n) {
        std::lock_guard lock(mutex_);
        for (const auto& entry : received_)
            if (entry.first == n)
                return true;
        return false;
    }

    int Count(voxling::Notification n) {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& entry : received_)
            count += entry.first == n;
        return count;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<voxling::Notification, int>> received_;
};
