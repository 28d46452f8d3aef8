// ACM streams of one frame each: acmStreamOpen (non-real-time), one prepared header whose
// buffers hold exactly one frame, block-aligned conversion, and a closing conversion with END.
#include "voxling/win_audio/acm_codecs.h"

#include <windows.h>
// The multimedia headers need windows.h before them.
#include <mmreg.h>
#include <mmsystem.h>
#include <msacm.h>

#include <cstring>
#include <vector>

namespace voxling {
namespace {

constexpr DWORD kRate = 8000;

#pragma pack(push, 1)
// The G.723.1 wave format block is the common header followed by a config word and two code words.
// It is packed so the block is exactly 18 + 10 bytes with no padding.
struct G7231Format {
    WAVEFORMATEX wfx;
    WORD config_word;
    DWORD code_word1;
    DWORD code_word2;
};
#pragma pack(pop)
// Each format block must be the 18-byte header plus exactly the extra byte count that
// CodecFormatBytes writes into cbSize.
static_assert(sizeof(GSM610WAVEFORMAT) == 18 + 2);
static_assert(sizeof(TRUESPEECHWAVEFORMAT) == 18 + 32);
static_assert(sizeof(G7231Format) == 18 + 10);

constexpr WORD kFormatMsG7231 = 0x0042;
constexpr WORD kG7231ConfigWord = 2;

// Every format here is mono at kRate. The caller gives the bytes per second, block alignment, bits
// per sample and count of extra bytes.
WAVEFORMATEX Header(WORD tag, DWORD average, WORD align, WORD bits, WORD extra) {
    WAVEFORMATEX f{};
    f.wFormatTag = tag;
    f.nChannels = 1;
    f.nSamplesPerSec = kRate;
    f.nAvgBytesPerSec = average;
    f.nBlockAlign = align;
    f.wBitsPerSample = bits;
    f.cbSize = extra;
    return f;
}

// Copies the raw bytes of a plain struct, so a format block can travel as a string and be turned
// back into a WAVEFORMATEX pointer in AcmStream::Open.
template <typename T>
std::string BytesOf(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

class AcmStream final : public CodecStream {
  public:
    // in and out are the byte sizes of one frame on each side. The header is prepared over these
    // two buffers, so their sizes must not change for the stream's life.
    AcmStream(size_t in, size_t out) : source_(in), destination_(out) {}
    ~AcmStream() override {
        if (!stream_)
            return;
        if (prepared_) {
            // A last conversion flushes what the codec holds; nothing of it is wanted.
            header_.cbSrcLength = 0;
            acmStreamConvert(stream_, &header_,
                             ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END);
            header_.cbSrcLength = static_cast<DWORD>(source_.size());  // as it was prepared
            acmStreamUnprepareHeader(stream_, &header_, 0);
        }
        acmStreamClose(stream_, 0);
    }
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;

    bool Open(const std::string& from, const std::string& to) {
        std::string source_format = from, destination_format = to;  // the ACM takes them non-const
        if (acmStreamOpen(&stream_, nullptr, reinterpret_cast<WAVEFORMATEX*>(source_format.data()),
                          reinterpret_cast<WAVEFORMATEX*>(destination_format.data()), nullptr, 0, 0,
                          ACM_STREAMOPENF_NONREALTIME) != 0) {
            // On failure the handle is cleared, so the destructor skips closing it.
            stream_ = nullptr;
            return false;
        }
        header_.cbStruct = sizeof header_;
        header_.pbSrc = source_.data();
        header_.cbSrcLength = static_cast<DWORD>(source_.size());
        header_.pbDst = destination_.data();
        header_.cbDstLength = static_cast<DWORD>(destination_.size());
        // Open succeeds only when the header is prepared as well. If preparing fails, the stream
        // stays open and the destructor closes it without unpreparing.
        prepared_ = acmStreamPrepareHeader(stream_, &header_, 0) == 0;
        return prepared_;
    }

    std::string Convert(std::string_view frame) override {
        // Only a whole frame of the prepared source size is accepted. Any other size gives an
        // empty string, as does a failed conversion.
        if (frame.size() != source_.size())
            return {};
        std::memcpy(source_.data(), frame.data(), frame.size());
        // The destination is zeroed first, so bytes the codec does not write come back as zeros
        // instead of the last frame's output.
        std::memset(destination_.data(), 0, destination_.size());
        // The source length and used count are set again before every conversion, so no value from
        // the previous call carries over.
        header_.cbSrcLength = static_cast<DWORD>(source_.size());
        header_.cbDstLengthUsed = 0;
        if (acmStreamConvert(stream_, &header_, ACM_STREAMCONVERTF_BLOCKALIGN) != 0)
            return {};
        // Exactly one frame of the other side, whatever the codec reported using.
        return std::string(reinterpret_cast<const char*>(destination_.data()), destination_.size());
    }

  private:
    HACMSTREAM stream_ = nullptr;
    ACMSTREAMHEADER header_{};
    bool prepared_ = false;
    std::vector<BYTE> source_;
    std::vector<BYTE> destination_;
};

// An unknown index gives null. Encoding converts from PCM to the coded format with pcm_bytes in
// and encoded_bytes out; decoding does the reverse. A stream that fails to open or prepare is
// destroyed, and null is returned.
std::unique_ptr<CodecStream> OpenStream(int index, bool encode) {
    const CodecInfo* codec = FindCodec(index);
    if (!codec)
        return nullptr;
    const std::string pcm = PcmFormatBytes(), coded = CodecFormatBytes(index);
    auto stream = encode ? std::make_unique<AcmStream>(codec->pcm_bytes, codec->encoded_bytes)
                         : std::make_unique<AcmStream>(codec->encoded_bytes, codec->pcm_bytes);
    if (!(encode ? stream->Open(pcm, coded) : stream->Open(coded, pcm)))
        return nullptr;
    return stream;
}

}  // namespace

std::string PcmFormatBytes() {
    // 8000 samples per second at 2 bytes each gives 16000 bytes per second, with a block alignment
    // of 2.
    return BytesOf(Header(WAVE_FORMAT_PCM, kRate * 2, 2, 16, 0));
}

// Each case fills that codec's own format structure after the common header, and its cbSize
// matches the extra bytes checked by the static_asserts.
std::string CodecFormatBytes(int index) {
    switch (index) {
        case 0: {
            GSM610WAVEFORMAT f{};
            f.wfx = Header(WAVE_FORMAT_GSM610, 1625, 65, 0, 2);
            f.wSamplesPerBlock = 320;
            return BytesOf(f);
        }
        case 1: {
            TRUESPEECHWAVEFORMAT f{};
            f.wfx = Header(WAVE_FORMAT_DSPGROUP_TRUESPEECH, 1067, 32, 1, 32);
            f.wRevision = 1;
            f.nSamplesPerBlock = 240;
            return BytesOf(f);
        }
        case 2: {
            G7231Format f{};
            // The config word and the two code words declared in acm_codecs.h fill the 10 extra
            // bytes that follow the header.
            f.wfx = Header(kFormatMsG7231, 800, 24, 0, 10);
            f.config_word = kG7231ConfigWord;
            f.code_word1 = kG7231CodeWord1;
            f.code_word2 = kG7231CodeWord2;
            return BytesOf(f);
        }
        default:
            return {};
    }
}

std::unique_ptr<CodecStream> AcmCodecFactory::OpenEncoder(int index) {
    return OpenStream(index, true);
}

std::unique_ptr<CodecStream> AcmCodecFactory::OpenDecoder(int index) {
    return OpenStream(index, false);
}

}  // namespace voxling
