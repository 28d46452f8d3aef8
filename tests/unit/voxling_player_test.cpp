// The Player's ring: the start at the minimum delay, the max-delay drop, the full ring, rate
// changes, underruns, gains and levels, with a fake device and the test codec.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fakes/fake_audio.h"
#include "voxling/codec_byte.h"
#include "voxling/player.h"

namespace {

using namespace voxling;

// Polls every 10 ms up to 300 times, about three seconds, then reports the final check; the player
// changes state on another thread.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class VoxlingPlayerTest : public ::testing::Test {
  protected:
    std::unique_ptr<Player> Make(PlayerSettings settings = {}) {
        // Each player writes into a fresh fake device that records into the shared log; the shared
        // factory lets tests change which codecs are installed.
        return std::make_unique<Player>(std::make_unique<FakeWaveOut>(log), codecs, settings);
    }
    // `count` encoded frames of codec `index`, each starting with the sample value `value`.
    static std::string Frames(int index, size_t count, int16_t value = 1000) {
        // Builds a zero frame of the codec's encoded size; memcpy puts `value` into its first two
        // bytes in host byte order.
        std::string frame(FindCodec(index)->encoded_bytes, '\0');
        std::memcpy(frame.data(), &value, 2);
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += frame;
        return out;
    }
    std::shared_ptr<FakeWaveOutLog> log = std::make_shared<FakeWaveOutLog>();
    TestCodecFactory codecs;
};

TEST_F(VoxlingPlayerTest, StartsPlayingAt800SamplesOfDelay) {
    struct Case {
        const char* name;
        int codec;
        int frames_before_start;  // 100 ms at 8000 Hz = 800 samples
    };
    // A 30 ms frame is 240 samples: three frames give 720, below 800, and four give 960; a 40 ms
    // frame is 320 samples, so two give 640 and three give 960.
    const Case cases[] = {{"30 ms frames", kCodecG7231, 4}, {"40 ms frames", kCodecGsm610, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case makes restarts and opened rates count only that case.
        log = std::make_shared<FakeWaveOutLog>();
        auto player = Make();
        for (int i = 1; i <= c.frames_before_start; ++i) {
            EXPECT_FALSE(player->Playing());
            EXPECT_EQ(player->CurrentDelay(), -1);
            ASSERT_EQ(player->Play(static_cast<uint8_t>(c.codec), Frames(c.codec, 1)), 0);
        }
        EXPECT_TRUE(player->Playing());
        EXPECT_EQ(log->restarts, 1);
        EXPECT_EQ(log->opened_rates, std::vector<int>{8000});
        // The 960 samples at 8000 Hz come to 120 ms.
        EXPECT_GE(player->CurrentDelay(), 100);
    }
}

TEST_F(VoxlingPlayerTest, DropsWhatPassesTheMaxDelay) {
    auto player = Make({100, 1000, false, 500, -1});
    // 240-sample frames: 33 make 7920 samples, a 34th would pass 8000.
    EXPECT_EQ(player->Play(kCodecG7231, Frames(kCodecG7231, 40)), 0);
    // Each frame becomes one written buffer; the seven frames past the limit are dropped, yet Play
    // still returns 0.
    EXPECT_EQ(log->Written(), 33u);
}

TEST_F(VoxlingPlayerTest, RingHoldsAtMost98Buffers) {
    // The huge second setting stops the delay limit from binding, so the ring's 98-buffer capacity
    // is hit first and Play returns -1.
    auto player = Make({100, 100000, false, 500, -1});
    EXPECT_EQ(player->Play(kCodecG7231, Frames(kCodecG7231, 100)), -1);
    EXPECT_EQ(log->Written(), 98u);
}

TEST_F(VoxlingPlayerTest, PartialFrameAndUnknownCodecAreDropped) {
    auto player = Make();
    // The four-byte tail is shorter than a frame and is dropped without an error.
    std::string payload = Frames(kCodecG7231, 2) + "tail";
    EXPECT_EQ(player->Play(kCodecG7231, payload), 0);
    EXPECT_EQ(log->Written(), 2u);
    // Codec byte 7 is unknown and returns -2; with only codec 0 installed, Truespeech also gets
    // -2, and nothing more is written.
    EXPECT_EQ(player->Play(7, Frames(kCodecG7231, 2)), -2);
    codecs.installed = {0};
    EXPECT_EQ(player->Play(kCodecTruespeech, Frames(kCodecTruespeech, 1)), -2);
    EXPECT_EQ(log->Written(), 2u);
}

TEST_F(VoxlingPlayerTest, RateChangeReopensTheDevice) {
    auto player = Make();
    ASSERT_EQ(player->Play(kCodecG7231, Frames(kCodecG7231, 5)), 0);
    // The configured byte with true opens at 16000 Hz, so the device at 8000 Hz is closed once and
    // opened again.
    ASSERT_EQ(player->Play(ConfiguredCodecByte(kCodecG7231, true), Frames(kCodecG7231, 1)), 0);
    EXPECT_EQ(log->opened_rates, (std::vector<int>{8000, 16000}));
    EXPECT_EQ(log->closes, 1);
}

TEST_F(VoxlingPlayerTest, UnderrunClosesAndTheNextFrameBuffersAgain) {
    auto player = Make();
    ASSERT_EQ(player->Play(kCodecG7231, Frames(kCodecG7231, 4)), 0);
    ASSERT_TRUE(player->Playing());
    // Finishing every queued buffer leaves the ring empty; the player then closes the device on
    // its own thread, hence the wait.
    log->FinishAll();
    ASSERT_TRUE(WaitUntil([&] { return !player->Playing(); }));
    EXPECT_EQ(log->closes, 1);
    ASSERT_EQ(player->Play(kCodecG7231, Frames(kCodecG7231, 1)), 0);
    // A single 240-sample frame is below 800, so StartIfPaused is what starts playback early, and
    // this reopens the device.
    EXPECT_FALSE(player->Playing());  // paused again until the delay is reached
    player->StartIfPaused();
    EXPECT_TRUE(player->Playing());
    EXPECT_EQ(log->opened_rates.size(), 2u);
}

TEST_F(VoxlingPlayerTest, OutGainAndLevels) {
    auto player = Make({0, 1000, true, 500, -1});
    // The reading is -10000 before anything has played.
    EXPECT_EQ(player->OutputLevel(), -10000);
    ASSERT_EQ(player->Play(kCodecG7231, Frames(kCodecG7231, 1, 10923)), 0);
    ASSERT_TRUE(player->Playing());
    // The 10923 sample reaches the device at full scale, 32767.
    EXPECT_EQ(log->written[0][0], 32767);
    // The volume packs both 16-bit channel halves at their maximum.
    EXPECT_EQ(log->volume, 32767u | (32767u << 16));
    // The monitor reports the playing buffer: one full-scale sample among zeros.
    EXPECT_TRUE(WaitUntil([&] { return player->OutputLevel() == 0; }));
}

}  // namespace
