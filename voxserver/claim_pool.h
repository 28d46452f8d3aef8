// A small bounded pool of threads for Argon2id, so that new names (and first checks of a
// password) never hold up the look-ups and renewals on the packet path.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace voxserver {

class ClaimPool {
  public:
    using Job = std::function<void()>;

    // `workers` threads (each runs one Argon2id at a time, so their memory is `workers` times
    // one hash's), at most `capacity` jobs waiting for them.
    ClaimPool(size_t workers, size_t capacity);
    // Drops what still waits and lets the running jobs finish.
    ~ClaimPool();
    ClaimPool(const ClaimPool&) = delete;
    ClaimPool& operator=(const ClaimPool&) = delete;

    // Queues a job; false at once when the queue is full.
    bool Submit(Job job);

    // Holding keeps the workers from taking jobs (queued ones wait), so that a test can fill
    // the queue; releasing lets them go on.
    void Hold();
    void Release();

    // Jobs waiting or running.
    size_t busy();
    size_t workers() const { return threads_.size(); }

  private:
    void Work();

    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;  // guarded by mutex_
    size_t running_ = 0;     // guarded by mutex_
    bool held_ = false;      // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_
    std::vector<std::thread> threads_;
};

// How many Argon2id threads fit: `wanted`, but no more than `memory_budget` bytes of hashing at
// once with `hash_memory` bytes each; at least one.
size_t ClaimWorkersFor(size_t wanted, size_t hash_memory, size_t memory_budget);

}  // namespace voxserver
