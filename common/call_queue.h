// `CallQueue`: calls handed from any thread to one thread (a window's) and run there, in the
// order they were posted, between that thread's other work.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

class CallQueue {
  public:
    // Asks the running thread to call RunPending soon (posts a window message); any thread.
    // False when the request could not be made, so that the next Post asks again.
    using Wake = std::function<bool()>;

    CallQueue() = default;
    explicit CallQueue(Wake wake) : wake_(std::move(wake)) {}
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    // Sets how the queue wakes its thread; before the first Post. Until then calls only queue.
    void SetWake(Wake wake);

    // Queues `call`; any thread, never waits for the running thread. One wake serves every
    // call queued until RunPending begins: a flood of calls must not flood the window.
    void Post(std::function<void()> call);

    // Runs every queued call, oldest first; running thread only. Calls are taken one at a
    // time, so a call may post again or run a message loop (a modal box) that runs the later
    // calls itself, and the order still holds.
    void RunPending();

  private:
    Wake wake_;
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
    bool wake_pending_ = false;  // a wake is on its way and no run has begun since
};
