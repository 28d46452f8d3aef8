// The voice program's sound path under Wine: the ACM's GSM 6.10 in both directions, the codec
// format blocks byte for byte, and two harness processes holding a call over loopback with real
// wave devices (a PulseAudio null sink and source, started by with_pulse_audio.sh).
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"
#include "voxling/codec.h"
#include "voxling/win_audio/acm_codecs.h"
#include "voxling/win_audio/win_audio.h"

namespace {

using namespace voxling;

constexpr double kPi = 3.14159265358979323846;

// One frame of a 440 Hz sine at about a third of full scale, continuing from sample `start`.
std::string SineFrame(size_t samples, size_t start) {
    std::string pcm(samples * 2, '\0');
    for (size_t i = 0; i < samples; ++i) {
        const auto s =
            static_cast<int16_t>(10000.0 * std::sin(2.0 * kPi * 440.0 * (start + i) / 8000.0));
        std::memcpy(&pcm[i * 2], &s, 2);
    }
    return pcm;
}

double Energy(const std::string& pcm) {
    double sum = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        int16_t s = 0;
        std::memcpy(&s, &pcm[i], 2);
        sum += static_cast<double>(s) * s;
    }
    return sum;
}

TEST(VoxlingAudioTest, CodecFormatBlocksByteForByte) {
    const std::string gsm = CodecFormatBytes(0);
    const unsigned char gsm_expected[] = {
        0x31, 0x00,              // format tag: GSM 6.10
        0x01, 0x00,              // channels
        0x40, 0x1F, 0x00, 0x00,  // 8000 samples/s
        0x59, 0x06, 0x00, 0x00,  // 1625 bytes/s
        0x41, 0x00,              // block align 65
        0x00, 0x00,              // 0 bits per sample
        0x02, 0x00,              // 2 extra bytes
        0x40, 0x01,              // 320 samples per block
    };
    EXPECT_EQ(gsm, std::string(reinterpret_cast<const char*>(gsm_expected), sizeof gsm_expected));

    std::string truespeech(18 + 32, '\0');
    const unsigned char ts_head[] = {
        0x22, 0x00,              // format tag: DSP Group TrueSpeech
        0x01, 0x00,              // channels
        0x40, 0x1F, 0x00, 0x00,  // 8000 samples/s
        0x2B, 0x04, 0x00, 0x00,  // 1067 bytes/s
        0x20, 0x00,              // block align 32
        0x01, 0x00,              // 1 bit per sample
        0x20, 0x00,              // 32 extra bytes
        0x01, 0x00,              // revision 1
        0xF0, 0x00,              // 240 samples per block; 28 zero bytes follow
    };
    std::memcpy(truespeech.data(), ts_head, sizeof ts_head);
    EXPECT_EQ(CodecFormatBytes(1), truespeech);

    const unsigned char g723[] = {
        0x42, 0x00,              // format tag: Microsoft G.723.1
        0x01, 0x00,              // channels
        0x40, 0x1F, 0x00, 0x00,  // 8000 samples/s
        0x20, 0x03, 0x00, 0x00,  // 800 bytes/s
        0x18, 0x00,              // block align 24
        0x00, 0x00,              // 0 bits per sample
        0x0A, 0x00,              // 10 extra bytes
        0x02, 0x00,              // configuration word 2
        0xCE, 0x9A, 0x32, 0xF7,  // first code word
        0xA2, 0xAE, 0xDE, 0xAC,  // second code word
    };
    EXPECT_EQ(CodecFormatBytes(2), std::string(reinterpret_cast<const char*>(g723), sizeof g723));

    const unsigned char pcm[] = {
        0x01, 0x00, 0x01, 0x00, 0x40, 0x1F, 0x00, 0x00,  // PCM, mono, 8000 samples/s
        0x80, 0x3E, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00,  // 16000 bytes/s, align 2, 16 bits
        0x00, 0x00,                                      // no extra bytes
    };
    EXPECT_EQ(PcmFormatBytes(), std::string(reinterpret_cast<const char*>(pcm), sizeof pcm));
    EXPECT_EQ(CodecFormatBytes(3), "");
}

TEST(VoxlingAudioTest, Gsm610ThroughTheAcmKeepsASine) {
    AcmCodecFactory codecs;
    CodecAvailability availability(codecs);
    ASSERT_TRUE(availability.Available(0));
    EXPECT_FALSE(availability.Available(3));
    auto encoder = codecs.OpenEncoder(0);
    auto decoder = codecs.OpenDecoder(0);
    ASSERT_TRUE(encoder && decoder);

    constexpr int kFrames = 25;  // one second
    double in_energy = 0, out_energy = 0;
    for (int f = 0; f < kFrames; ++f) {
        const std::string pcm = SineFrame(320, static_cast<size_t>(f) * 320);
        const std::string coded = encoder->Convert(pcm);
        ASSERT_EQ(coded.size(), 65u) << "frame " << f;
        const std::string back = decoder->Convert(coded);
        ASSERT_EQ(back.size(), 640u) << "frame " << f;
        // The codec needs a frame to settle; the rest is compared.
        if (f > 0) {
            in_energy += Energy(pcm);
            out_energy += Energy(back);
        }
    }
    EXPECT_GT(out_energy, in_energy * 0.5);
    EXPECT_LT(out_energy, in_energy * 1.5);

    // Wrong sizes are refused rather than read past.
    EXPECT_EQ(encoder->Convert(std::string(639, '\0')), "");
    EXPECT_EQ(decoder->Convert(std::string(64, '\0')), "");
}

TEST(VoxlingAudioTest, SilenceStaysQuiet) {
    AcmCodecFactory codecs;
    auto encoder = codecs.OpenEncoder(0);
    auto decoder = codecs.OpenDecoder(0);
    ASSERT_TRUE(encoder && decoder);
    double energy = 0;
    for (int f = 0; f < 10; ++f)
        energy += Energy(decoder->Convert(encoder->Convert(std::string(640, '\0'))));
    EXPECT_LT(energy / (10 * 320), 10700.0);  // an rms below -50 dB of full scale
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (done())
            return true;
        Sleep(10);
    }
    return done();
}

TEST(VoxlingAudioTest, RecorderTakesFramesFromARealDevice) {
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the clocked PulseAudio devices of with_pulse_audio.sh";
    AcmCodecFactory codecs;
    Recorder recorder(std::make_unique<WinWaveIn>(), codecs);
    recorder.SetRecordLevel(kSourceMicrophone, 700);  // with or without a mixer: no harm
    ASSERT_EQ(recorder.StartCapture(0, 500), 0);
    EXPECT_EQ(recorder.BufferCount(), 12u);
    std::string frames;
    int taken = 0;
    // One second of capture is 25 frames; the null source is silent, and silence is sent while
    // the threshold is off.
    EXPECT_TRUE(WaitFor(
        [&] {
            const int got = recorder.NextFrame(frames);
            EXPECT_TRUE(got == kNoFrameYet || got == 65) << got;
            taken += got == 65;
            return taken == 25;
        },
        5000));
    EXPECT_EQ(frames.size(), 25u * 65u);
    EXPECT_EQ(recorder.InputLevel(), -6525);
    recorder.StopCapture();
    EXPECT_EQ(recorder.NextFrame(frames), kRecorderClosed);
}

TEST(VoxlingAudioTest, PlayerPlaysOutAndChangesRateOnARealDevice) {
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the clocked PulseAudio devices of with_pulse_audio.sh";
    AcmCodecFactory codecs;
    Player player(std::make_unique<WinWaveOut>(), codecs, PlayerSettings{});
    const std::vector<int16_t> frame(320, 1000);
    // Two 40 ms frames stay paused below the 100 ms minimum delay; the third starts playing.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(player.WriteFrame(frame, 8000), 0);
    EXPECT_FALSE(player.Playing());
    ASSERT_EQ(player.WriteFrame(frame, 8000), 0);
    EXPECT_TRUE(player.Playing());
    // Another rate closes the device inside the write while the monitor runs, and reopens it.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(player.WriteFrame(frame, 16000), 0);
    EXPECT_TRUE(player.Playing());
    EXPECT_GE(player.CurrentDelay(), 0);
    // The device plays the 120 ms out; the monitor then sees the underrun and closes it.
    EXPECT_TRUE(WaitFor([&] { return !player.Playing(); }, 3000));
    EXPECT_EQ(player.CurrentDelay(), -1);
    // The next frame opens it again, paused.
    ASSERT_EQ(player.WriteFrame(frame, 8000), 0);
    EXPECT_FALSE(player.Playing());
}

// A harness run: its commands come from a file, its output goes to another.
struct HarnessRun {
    HarnessRun(const wine_support::TempFolder& folder, const std::string& name,
               const std::string& arguments, const std::string& script)
        : output(folder / (name + ".out")) {
        const std::string input = folder / (name + ".in");
        wine_support::WriteFileBytes(input, script);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE in = CreateFileA(input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                OPEN_EXISTING, 0, nullptr);
        HANDLE out = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
        std::string command =
            "\"" + wine_support::BuiltProgram("voxling_harness.exe") + "\" " + arguments;
        PROCESS_INFORMATION info{};
        started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 folder.path().c_str(), &startup, &info);
        CloseHandle(in);
        CloseHandle(out);
        if (started) {
            CloseHandle(info.hThread);
            process = info.hProcess;
        }
    }
    ~HarnessRun() {
        if (process) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
                TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    bool Finished(DWORD timeout_ms) {
        return process && WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0;
    }
    std::string Output() const { return wine_support::ReadFileBytes(output); }

    std::string output;
    bool started = false;
    HANDLE process = nullptr;
};

// A UDP port nothing uses right now, for the callee to listen on.
uint16_t FreeUdpPort() {
    WSADATA data;
    WSAStartup(0x0101, &data);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    closesocket(s);
    return ntohs(a.sin_port);
}

// The figures of the last "stats" line: rx rate and the first party's delay.
struct Stats {
    int rx = -1;
    int delay = -2;
};
Stats LastStats(const std::string& output) {
    Stats stats;
    const size_t at = output.rfind("stats tx=");
    if (at == std::string::npos)
        return stats;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    std::sscanf(line.c_str(), "stats tx=%*d rx=%d transmitting=%*d delay=%d", &stats.rx,
                &stats.delay);
    return stats;
}

TEST(VoxlingAudioTest, TwoHarnessesHoldACallWithRealDevices) {
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the clocked PulseAudio devices of with_pulse_audio.sh";
    wine_support::TempFolder folder;
    const std::string port = std::to_string(FreeUdpPort());
    // Bob accepts by himself; both talk (silence from the null source is still sent, as the
    // threshold is off) for four seconds, then report what they receive and buffer.
    HarnessRun bob(folder, "bob", "--sound Bob " + port + " accept",
                   "waitfor 2 20000\nsleep 4000\nstats\nwaitfor 13 20000\nquit\n");
    ASSERT_TRUE(bob.started);
    // Ann dials once Bob's engine listens.
    ASSERT_TRUE(WaitFor([&] { return bob.Output().find("listening on ") != std::string::npos; },
                        20000))
        << bob.Output();
    HarnessRun ann(folder, "ann", "--sound Ann 0 ask",
                   "dial 127.0.0.1:" + port + "\nwaitfor 6 20000\nsleep 4000\nstats\n" +
                       "sleep 2000\nhangup\nsleep 500\nquit\n");  // after Bob's stats
    ASSERT_TRUE(ann.started);
    ASSERT_TRUE(ann.Finished(40000)) << ann.Output();
    ASSERT_TRUE(bob.Finished(20000)) << bob.Output();

    const std::string ann_out = ann.Output(), bob_out = bob.Output();
    EXPECT_NE(ann_out.find("waitfor 6: came"), std::string::npos) << ann_out;
    EXPECT_NE(bob_out.find("waitfor 2: came"), std::string::npos) << bob_out;
    EXPECT_NE(bob_out.find("waitfor 13: came"), std::string::npos) << bob_out;
    for (const auto& [name, out] : {std::pair{"Ann", ann_out}, std::pair{"Bob", bob_out}}) {
        SCOPED_TRACE(name);
        const Stats stats = LastStats(out);
        // GSM 6.10, four frames a packet: 4 x 65 + 1 bytes + 28 of headers every 160 ms.
        EXPECT_GT(stats.rx, 1000) << out;
        EXPECT_GE(stats.delay, 0) << out;  // the party's player is playing
    }
}

}  // namespace
