// The three speech codecs: their frame sizes, streams behind an interface (the ACM on Windows, a
// test codec natively) and the availability cache.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace voxling {

struct CodecInfo {
    int index;
    std::string_view name;
    size_t pcm_bytes;      // one frame of 16-bit samples
    size_t encoded_bytes;  // one encoded frame
};

// The codec of an index, or null outside 0-2.
const CodecInfo* FindCodec(int index);

// A one-frame conversion stream (encoder or decoder).
class CodecStream {
  public:
    virtual ~CodecStream() = default;
    // Converts exactly one frame; the result has the other side's frame size, or is empty when
    // the conversion failed.
    virtual std::string Convert(std::string_view frame) = 0;
};

class CodecFactory {
  public:
    virtual ~CodecFactory() = default;
    // Null when the index is outside 0-2 or the system cannot open the conversion.
    virtual std::unique_ptr<CodecStream> OpenEncoder(int index) = 0;
    virtual std::unique_ptr<CodecStream> OpenDecoder(int index) = 0;
};

// Whether each codec opens here, asked once per index and remembered for the program's life.
class CodecAvailability {
  public:
    explicit CodecAvailability(CodecFactory& factory) : factory_(factory) {}
    bool Available(int index);

  private:
    enum Entry : int { kUntested = 0, kMissing = 1, kPresent = 2 };
    CodecFactory& factory_;
    std::mutex mutex_;  // the window and the receive thread both ask
    std::array<Entry, 3> cache_{};
};

}  // namespace voxling
