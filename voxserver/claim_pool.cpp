// The Argon2id pool: plain threads over one locked queue.
#include "voxserver/claim_pool.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace voxserver {
namespace {

// Hashing is the work that may wait: the pool's threads give way to the packet path when the
// cores are busy, so that a flood of claims cannot slow the answers down.
void LowerThisThreadsPriority() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

}  // namespace

ClaimPool::ClaimPool(size_t workers, size_t capacity) : capacity_(capacity) {
    for (size_t i = 0; i < workers; ++i)
        threads_.emplace_back([this] { Work(); });
}

ClaimPool::~ClaimPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool ClaimPool::Submit(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || queue_.size() >= capacity_)
            return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void ClaimPool::Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
}

void ClaimPool::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    wake_.notify_all();
}

size_t ClaimPool::busy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_;
}

void ClaimPool::Work() {
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
        if (stopping_)
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        job();
        lock.lock();
        --running_;
    }
}

size_t ClaimWorkersFor(size_t wanted, size_t hash_memory, size_t memory_budget) {
    const size_t fit = hash_memory == 0 ? wanted : memory_budget / hash_memory;
    return std::max<size_t>(1, std::min(wanted, fit));
}

}  // namespace voxserver
