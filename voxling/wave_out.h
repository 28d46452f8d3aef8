// One wave-output device as a `Player` drives it: waveOut* on Windows, a fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace voxling {

class WaveOut {
  public:
    virtual ~WaveOut() = default;
    // Opens 16-bit mono PCM at `rate` on `device` (-1 = the wave mapper) and pauses it at once.
    virtual bool Open(int device, int rate) = 0;
    // Starts (un-pauses) the device.
    virtual void Restart() = 0;
    virtual void SetVolume(uint32_t volume) = 0;
    // Hands one buffer of samples to the device in ring slot `slot`; it plays in order.
    virtual bool Write(size_t slot, std::span<const int16_t> samples) = 0;
    // True once the device has played the buffer in `slot`.
    virtual bool IsDone(size_t slot) = 0;
    // Frees the buffer in `slot` (played, or being dropped).
    virtual void Release(size_t slot) = 0;
    // Stops playing, drops every queued buffer and closes the device.
    virtual void Close() = 0;
};

}  // namespace voxling
