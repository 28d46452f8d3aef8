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

    // True when the system has a mixer at all; without one record levels are not even kept.
    virtual bool HasMixer() { return false; }
    // While open: sets the volume of the device's input line of mixer component type
    // `source_line_type` to `level` (0-1000 of its range) and selects that line for recording.
    // Failures leave the level as the system has it.
    virtual void ApplyRecordLevel(uint32_t /*source_line_type*/, int /*level*/) {}
};

}  // namespace voxling
