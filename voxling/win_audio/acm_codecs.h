// The three speech codecs through the Audio Compression Manager, with their exact format
// structures, as the `CodecFactory` the engine opens its encoder and decoders from.
#pragma once

#include <memory>
#include <string>

#include "voxling/codec.h"

namespace voxling {

// The G.723.1 format's two code words, which Microsoft's G.723.1 codec asks for before it
// opens a stream.
inline constexpr uint32_t kG7231CodeWord1 = 0xF7329ACE;
inline constexpr uint32_t kG7231CodeWord2 = 0xACDEAEA2;

class AcmCodecFactory final : public CodecFactory {
  public:
    std::unique_ptr<CodecStream> OpenEncoder(int index) override;
    std::unique_ptr<CodecStream> OpenDecoder(int index) override;
};

// The wave format block of codec `index` (WAVEFORMATEX and its extra bytes) as it goes to the
// ACM; empty outside 0-2.
std::string CodecFormatBytes(int index);
// The PCM side of every codec: 8000 Hz, 16 bits, mono.
std::string PcmFormatBytes();

}  // namespace voxling
