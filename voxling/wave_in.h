// The wave-input device as the `Recorder` drives it: waveIn* on Windows, a fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace voxling {

class WaveIn {
  public:
    virtual ~WaveIn() = default;
    // Opens 16-bit mono PCM at `rate` on `device` (-1 = the wave mapper), queues `count`
    // buffers of `samples` samples and starts capturing. False when the device cannot open.
    virtual bool Open(int device, int rate, size_t samples, size_t count) = 0;
    // The samples of buffer `index` once the device has filled it; nothing while it has not.
    virtual std::optional<std::vector<int16_t>> Filled(size_t index) = 0;
    // Gives buffer `index` back to the device to be filled again.
    virtual void Requeue(size_t index) = 0;
    // Stops capturing and frees every buffer.
    virtual void Close() = 0;
};

}  // namespace voxling
