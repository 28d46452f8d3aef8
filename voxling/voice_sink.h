// What a party's voice goes into: the party's `Player` in the program, a recording fake in tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace voxling {

class VoiceSink {
  public:
    virtual ~VoiceSink() = default;

    // One received Audio datagram: its CodecByte and the encoded frames after it. Frames the
    // sink cannot take (full ring, delay bound, unknown codec) are dropped by the sink.
    virtual void PlayPacket(uint8_t codec_byte, std::string_view frames) = 0;

    // Starts playing what is held when playback is paused waiting for enough delay.
    virtual void StartPlaying() = 0;

    // The delay now buffered, in milliseconds (the status line shows it).
    virtual int DelayMs() const = 0;
};

}  // namespace voxling
