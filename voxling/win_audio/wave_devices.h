// The wave-input and wave-output devices of the winmm API behind the engine's WaveIn and
// WaveOut interfaces, opened without callbacks: the Recorder and the Players poll the headers.
#pragma once

#include <windows.h>
// mmsystem.h needs windows.h before it.
#include <mmsystem.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "voxling/player.h"
#include "voxling/wave_in.h"
#include "voxling/wave_out.h"

namespace voxling {

class WinWaveIn final : public WaveIn {
  public:
    ~WinWaveIn() override { Close(); }
    bool Open(int device, int rate, size_t samples, size_t count) override;
    std::optional<std::vector<int16_t>> Filled(size_t index) override;
    void Requeue(size_t index) override;
    void Close() override;
    bool HasMixer() override;
    void ApplyRecordLevel(uint32_t source_line_type, int level) override;

  private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<int16_t> samples;
    };
    HWAVEIN handle_ = nullptr;
    std::vector<std::unique_ptr<Buffer>> buffers_;  // headers stay put while the device has them
};

class WinWaveOut final : public WaveOut {
  public:
    ~WinWaveOut() override { Close(); }
    bool Open(int device, int rate) override;
    void Restart() override;
    void SetVolume(uint32_t volume) override;
    bool Write(size_t slot, std::span<const int16_t> samples) override;
    bool IsDone(size_t slot) override;
    void Release(size_t slot) override;
    void Close() override;

  private:
    struct Slot {
        WAVEHDR header{};
        std::vector<int16_t> samples;
        bool queued = false;  // prepared and handed to the device
    };
    HWAVEOUT handle_ = nullptr;
    std::array<Slot, kRingSize> slots_{};
};

// The names of the wave devices, in device-number order, for the settings dialog.
std::vector<std::string> WaveInDeviceNames();
std::vector<std::string> WaveOutDeviceNames();

}  // namespace voxling
