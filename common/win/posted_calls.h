// Calls that other threads hand to a window's thread: queued in order, run there between
// messages.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

class PostedCalls {
  public:
    // Where the queue announces itself: `message` posted to `window`, whose procedure then calls
    // RunPending. Set once, before the first Post.
    void Attach(HWND window, UINT message);

    // Queues `call` for the window's thread; any thread, never waits for the window's thread.
    // Calls run in the order they were posted, whichever thread posted them.
    void Post(std::function<void()> call);

    // Runs every queued call; window thread only, on the attached message.
    void RunPending();

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
    bool announced_ = false;  // a message is on its way and will run what is queued
    HWND window_ = nullptr;
    UINT message_ = 0;
};
