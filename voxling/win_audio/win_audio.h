// Real sound for the voice engine on Windows: the ACM codecs with their availability cache, the
// microphone `Recorder` on waveIn (record level through the mixer), and one `Player` on its own
// waveOut device per party. The window keeps one WinAudio for the program's life, longer than
// the Engine it fills.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "voxling/codec.h"
#include "voxling/engine.h"
#include "voxling/player.h"
#include "voxling/recorder.h"
#include "voxling/win_audio/acm_codecs.h"
#include "voxling/win_audio/wave_devices.h"

namespace voxling {

class WinAudio {
  public:
    WinAudio();
    WinAudio(const WinAudio&) = delete;
    WinAudio& operator=(const WinAudio&) = delete;

    CodecFactory& Codecs() { return codecs_; }
    // Asked by the settings dialog (which codecs to offer) and by the engine (calls and peers).
    CodecAvailability& Availability() { return availability_; }
    // The one microphone: the engine's send thread, or the tuning dialog while no party exists.
    Recorder& Microphone() { return recorder_; }
    // A party's player on a device of its own, set up with `settings`.
    std::unique_ptr<Player> MakePlayer(const PlayerSettings& settings);

    // Fills the engine's codec test, microphone and party players; `settings` is asked for the
    // current audio settings each time a party is added.
    void Provide(EngineServices& services, std::function<PlayerSettings()> settings);

  private:
    AcmCodecFactory codecs_;
    CodecAvailability availability_{codecs_};
    Recorder recorder_;
};

}  // namespace voxling
