// The codec table and the availability cache.
#include "voxling/codec.h"

namespace voxling {
namespace {

constexpr std::array<CodecInfo, 3> kCodecs = {{
    {0, "GSM 6.10", 640, 65},
    {1, "Truespeech", 480, 32},
    {2, "MS G.723.1", 480, 24},
}};

}  // namespace

const CodecInfo* FindCodec(int index) {
    if (index < 0 || index >= static_cast<int>(kCodecs.size()))
        return nullptr;
    return &kCodecs[static_cast<size_t>(index)];
}

bool CodecAvailability::Available(int index) {
    if (!FindCodec(index))
        return false;
    std::lock_guard lock(mutex_);
    Entry& entry = cache_[static_cast<size_t>(index)];
    // The encoding direction answers for decoding too: the codecs come as pairs.
    if (entry == kUntested)
        entry = factory_.OpenEncoder(index) ? kPresent : kMissing;
    return entry == kPresent;
}

}  // namespace voxling
