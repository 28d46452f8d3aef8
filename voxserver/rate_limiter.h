// A token bucket per source address, so that one address cannot flood the server.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace voxserver {

class RateLimiter {
  public:
    enum class Verdict {
        kAllowed,
        kDroppedFirst,  // the first datagram dropped since the address was last within its rate
        kDropped,
    };

    // `per_second` datagrams on average, `burst` at once; a rate of 0 allows everything.
    RateLimiter(uint32_t per_second, uint32_t burst) : per_second_(per_second), burst_(burst) {}

    Verdict Take(const std::array<uint8_t, 4>& ip, uint64_t now_ms);

    size_t tracked() const { return buckets_.size(); }

    // Sources the table holds at most; beyond it, idle ones are forgotten, and when none is idle
    // a new source is dropped rather than letting the table (and the work) grow without end.
    static constexpr size_t kMaxSources = 65536;

  private:
    struct Bucket {
        double tokens = 0;
        uint64_t last_ms = 0;
        bool dropping = false;
    };
    void ForgetIdle(uint64_t now_ms);

    uint32_t per_second_;
    uint32_t burst_;
    std::unordered_map<uint32_t, Bucket> buckets_;
    uint64_t last_forget_ms_ = 0;
};

}  // namespace voxserver
