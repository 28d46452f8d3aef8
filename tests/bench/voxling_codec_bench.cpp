// GSM 6.10 through the ACM: how many times faster than real time one encoder and one decoder
// run, frame by frame as the voice program uses them. Built on the Windows side; not a test: run
// it by hand under Wine (wine build/<dir>/bin/voxling_codec_bench.exe [seconds of audio]).
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "voxling/codec.h"
#include "voxling/win_audio/acm_codecs.h"

namespace {

constexpr int kFramesPerSecond = 25;  // 40 ms frames at 8000 Hz
constexpr int kMaxSeconds = 3600;

double NowSeconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::clamp(argc > 1 ? std::atoi(argv[1]) : 600, 1, kMaxSeconds);
    voxling::AcmCodecFactory codecs;
    auto encoder = codecs.OpenEncoder(0);
    auto decoder = codecs.OpenDecoder(0);
    if (!encoder || !decoder) {
        std::printf("GSM 6.10 is not available\n");
        return 1;
    }
    // A speech-like mixture of two tones and noise, so the codec has something to code.
    std::string pcm(640, '\0');
    unsigned noise = 1;
    for (size_t i = 0; i < 320; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double v = 6000 * std::sin(i * 0.35) + 3000 * std::sin(i * 0.11) +
                         static_cast<double>((noise >> 16) & 0x7FF) - 1024;
        const auto s = static_cast<int16_t>(v);
        std::memcpy(&pcm[i * 2], &s, 2);
    }
    const int frames = seconds * kFramesPerSecond;
    double encode = 0, decode = 0;
    size_t bytes = 0;
    for (int f = 0; f < frames; ++f) {
        const double t0 = NowSeconds();
        const std::string coded = encoder->Convert(pcm);
        const double t1 = NowSeconds();
        const std::string back = decoder->Convert(coded);
        const double t2 = NowSeconds();
        encode += t1 - t0;
        decode += t2 - t1;
        bytes += back.size();
    }
    std::printf("GSM 6.10 through the ACM, %d s of audio (%d frames, %zu bytes decoded):\n",
                seconds, frames, bytes);
    std::printf(
        "  encode %.3f s = %.0f x real time; decode %.3f s = %.0f x real time; "
        "both %.0f x real time\n",
        encode, seconds / encode, decode, seconds / decode, seconds / (encode + decode));
    return 0;
}
