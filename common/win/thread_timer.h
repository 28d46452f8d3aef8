// A one-shot multimedia timer whose expiry runs its work on the timer's own thread, for work
// that must not hold up the window's thread (network checks that take seconds).
#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>

class ThreadTimer {
  public:
    // `work` runs on the multimedia timer's thread at each expiry. It must not wait for the
    // window's thread (post to it instead).
    explicit ThreadTimer(std::function<void()> work) : work_(std::move(work)) {}
    ~ThreadTimer() { StopAndWait(); }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    // Starts the timer, or starts it anew when it runs; any thread, the work included. Refused
    // once StopAndWait has been called.
    bool Start(UINT delay_ms, UINT resolution_ms);
    // Stops it without waiting: an expiry already running goes on. Any thread; stopping a timer
    // that does not run does nothing.
    void Stop();
    // Stops it for good and waits until running work has returned, so that what the work uses
    // can be destroyed. Never from the work itself.
    void StopAndWait();

  private:
    static void CALLBACK Fired(UINT id, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR);
    void KillLocked();

    const std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable idle_;
    UINT id_ = 0;  // the armed timer; 0 once it has fired or been stopped
    int running_ = 0;
    bool ended_ = false;
};
