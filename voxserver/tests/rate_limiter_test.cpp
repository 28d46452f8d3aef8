// The per-address token buckets: rate, burst, refill, and a table that cannot grow without end.
#include "voxserver/rate_limiter.h"

#include <gtest/gtest.h>

namespace {

using voxserver::RateLimiter;
using Verdict = RateLimiter::Verdict;

std::array<uint8_t, 4> Address(uint32_t n) {
    return {198, static_cast<uint8_t>(18 + (n >> 16)), static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n)};
}

TEST(RateLimiterTest, BurstThenRate) {
    RateLimiter limiter(4, 2);  // 4 a second, 2 at once
    const auto a = Address(1);
    struct Step {
        const char* name;
        uint64_t at_ms;
        Verdict verdict;
    };
    const Step steps[] = {
        {"burst 1", 0, Verdict::kAllowed},
        {"burst 2", 0, Verdict::kAllowed},
        {"over", 0, Verdict::kDroppedFirst},
        {"still over", 100, Verdict::kDropped},
        {"a quarter second refills one", 250, Verdict::kAllowed},
        {"over again", 250, Verdict::kDroppedFirst},
        {"a long pause refills only the burst", 60000, Verdict::kAllowed},
        {"second of the burst", 60000, Verdict::kAllowed},
        {"third is over", 60000, Verdict::kDroppedFirst},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(limiter.Take(a, step.at_ms), step.verdict);
    }
    EXPECT_EQ(RateLimiter(0, 1).Take(a, 0), Verdict::kAllowed);  // rate 0: no limit
}

TEST(RateLimiterTest, TableStaysBoundedUnderManyAddresses) {
    RateLimiter limiter(1, 2);
    for (uint32_t n = 0; n < RateLimiter::kMaxSources; ++n)
        ASSERT_EQ(limiter.Take(Address(n), 1000), Verdict::kAllowed);
    EXPECT_EQ(limiter.tracked(), RateLimiter::kMaxSources);
    // Every known address is busy: a newcomer is dropped rather than tracked.
    EXPECT_EQ(limiter.Take(Address(RateLimiter::kMaxSources), 1500), Verdict::kDropped);
    EXPECT_EQ(limiter.tracked(), RateLimiter::kMaxSources);
    // Once they have all been quiet long enough to refill, they are forgotten to make room.
    EXPECT_EQ(limiter.Take(Address(RateLimiter::kMaxSources), 3000), Verdict::kAllowed);
    EXPECT_EQ(limiter.tracked(), 1u);
}

}  // namespace
