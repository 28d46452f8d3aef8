// Ties the ACM codecs and the wave devices into the parts the engine is given.
#include "voxling/win_audio/win_audio.h"

#include "voxling/codec_byte.h"

namespace voxling {

WinAudio::WinAudio() : recorder_(std::make_unique<WinWaveIn>(), codecs_) {}

std::unique_ptr<Player> WinAudio::MakePlayer(const PlayerSettings& settings) {
    return std::make_unique<Player>(std::make_unique<WinWaveOut>(), codecs_, settings);
}

void WinAudio::Provide(EngineServices& services, std::function<PlayerSettings()> settings) {
    services.codec_available = [this](uint8_t codec_byte) {
        return availability_.Available(CodecIndex(codec_byte));
    };
    services.recorder = &recorder_;
    services.make_sink = [this, settings = std::move(settings)]() -> std::unique_ptr<VoiceSink> {
        return MakePlayer(settings ? settings() : PlayerSettings{});
    };
}

}  // namespace voxling
