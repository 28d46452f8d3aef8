// The `CodecByte`: codec index, sample-rate step and the "sender is alone" bit in one byte.
#pragma once

#include <cstdint>

namespace voxling {

inline constexpr uint8_t kCodecIndexMask = 0x1F;  // bits 0-4
inline constexpr int kRateStepShift = 5;          // bits 5-6
inline constexpr uint8_t kAloneBit = 0x80;        // bit 7, only in Alerting and Accept
inline constexpr int kBaseSampleRate = 8000;

inline constexpr int kCodecGsm610 = 0;
inline constexpr int kCodecTruespeech = 1;
inline constexpr int kCodecG7231 = 2;

constexpr int CodecIndex(uint8_t codec_byte) {
    return codec_byte & kCodecIndexMask;
}
constexpr int RateStep(uint8_t codec_byte) {
    return (codec_byte >> kRateStepShift) & 0x03;
}
constexpr int SampleRate(uint8_t codec_byte) {
    return kBaseSampleRate * (RateStep(codec_byte) + 1);
}
constexpr bool SenderIsAlone(uint8_t codec_byte) {
    return (codec_byte & kAloneBit) != 0;
}

// The configured byte: the settings' codec index with the HQ switch as rate step 1.
constexpr uint8_t ConfiguredCodecByte(int codec_index, bool hq) {
    return static_cast<uint8_t>((codec_index & kCodecIndexMask) | ((hq ? 1 : 0) << kRateStepShift));
}

constexpr uint8_t WithAloneBit(uint8_t codec_byte, bool alone) {
    return static_cast<uint8_t>(alone ? (codec_byte | kAloneBit) : (codec_byte & ~kAloneBit));
}

}  // namespace voxling
