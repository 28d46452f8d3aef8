// Token buckets per IPv4 address.
#include "voxserver/rate_limiter.h"

#include <algorithm>

namespace voxserver {
namespace {

// A full table is swept at most this often, so that a flood of new addresses costs one sweep
// per second rather than one per datagram.
constexpr uint64_t kForgetSpacingMs = 1000;

}  // namespace

RateLimiter::Verdict RateLimiter::Take(const std::array<uint8_t, 4>& ip, uint64_t now_ms) {
    if (per_second_ == 0)
        return Verdict::kAllowed;
    const uint32_t key = (uint32_t{ip[0]} << 24) | (uint32_t{ip[1]} << 16) |
                         (uint32_t{ip[2]} << 8) | uint32_t{ip[3]};
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        if (buckets_.size() >= kMaxSources)
            ForgetIdle(now_ms);
        if (buckets_.size() >= kMaxSources)
            return Verdict::kDropped;
        found =
            buckets_.emplace(key, Bucket{static_cast<double>(std::max(burst_, 1u)), now_ms, false})
                .first;
    }
    Bucket& bucket = found->second;
    const double capacity = std::max(burst_, 1u);
    const uint64_t elapsed = now_ms > bucket.last_ms ? now_ms - bucket.last_ms : 0;
    bucket.tokens = std::min(capacity, bucket.tokens + elapsed * (per_second_ / 1000.0));
    bucket.last_ms = now_ms;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        bucket.dropping = false;
        return Verdict::kAllowed;
    }
    if (bucket.dropping)
        return Verdict::kDropped;
    bucket.dropping = true;
    return Verdict::kDroppedFirst;
}

void RateLimiter::ForgetIdle(uint64_t now_ms) {
    if (last_forget_ms_ != 0 && now_ms - last_forget_ms_ < kForgetSpacingMs)
        return;
    last_forget_ms_ = now_ms;
    const double capacity = std::max(burst_, 1u);
    // A bucket that has refilled completely tells nothing a fresh one would not.
    std::erase_if(buckets_, [&](const auto& entry) {
        const Bucket& b = entry.second;
        const uint64_t elapsed = now_ms > b.last_ms ? now_ms - b.last_ms : 0;
        return b.tokens + elapsed * (per_second_ / 1000.0) >= capacity;
    });
}

}  // namespace voxserver
