// The Recorder: buffer counts, the silence test, in-gain, levels and its closed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fakes/fake_audio.h"
#include "voxling/codec_byte.h"
#include "voxling/recorder.h"

namespace {

using namespace voxling;

// The fixture's members are initialised in declaration order, so `log` must stay above `recorder`.
// The recorder receives a fake wave-in that shares `log`. Through `log` the tests feed frames,
// force failures and read back what the fake was asked to do.
class VoxlingRecorderTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeWaveInLog> log = std::make_shared<FakeWaveInLog>();
    TestCodecFactory codecs;
    // `codecs` is passed by reference and is declared before `recorder`. Tests that change
    // `codecs.installed` therefore affect this recorder's later starts.
    Recorder recorder{std::make_unique<FakeWaveIn>(log), codecs};

    // `count` frames whose first `burst` samples alternate between 0 and `value`.
    void Queue(size_t samples, int16_t value, int count = 1, size_t burst = SIZE_MAX) {
        std::lock_guard lock(log->mutex);
        for (int i = 0; i < count; ++i) {
            std::vector<int16_t> frame(samples, 0);
            // Only odd indices below min(samples, burst) get `value`; even ones stay 0. For
            // example, Queue(240, 3000, 1, 10) sets indices 1, 3, 5, 7 and 9, so 5 of the 240
            // samples are loud. With the default burst, half the frame is loud.
            for (size_t n = 1; n < std::min(samples, burst); n += 2)
                frame[n] = value;
            log->frames.push_back(frame);
        }
    }
};

TEST_F(VoxlingRecorderTest, BufferCountsFor500Ms) {
    struct Case {
        const char* name;
        uint8_t codec_byte;
        size_t count;
        int rate;
    };
    // The second argument of ConfiguredCodecByte picks the 16000 Hz open, as the `rate` column
    // shows.
    const Case cases[] = {
        {"GSM 8000", ConfiguredCodecByte(kCodecGsm610, false), 12, 8000},
        {"Truespeech 8000", ConfiguredCodecByte(kCodecTruespeech, false), 16, 8000},
        {"G.723.1 8000", ConfiguredCodecByte(kCodecG7231, false), 16, 8000},
        {"GSM 16000", ConfiguredCodecByte(kCodecGsm610, true), 25, 16000},
        {"G.723.1 16000", ConfiguredCodecByte(kCodecG7231, true), 33, 16000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capture is restarted on the same recorder for every case without StopCapture.
        // `buffer_count` and `opened_rates.back()` describe only the latest open.
        ASSERT_EQ(recorder.StartCapture(c.codec_byte, 500), 0);
        EXPECT_EQ(log->buffer_count, c.count);
        EXPECT_EQ(log->opened_rates.back(), c.rate);
    }
}

TEST_F(VoxlingRecorderTest, StartFailures) {
    EXPECT_EQ(recorder.StartCapture(3, 500), -1);
    // With only entry 0 installed, G.723.1 can no longer start, while the bad byte 3 is refused on
    // its own.
    codecs.installed = {0};
    EXPECT_EQ(recorder.StartCapture(kCodecG7231, 500), -1);
    log->fail_open = true;
    EXPECT_EQ(recorder.StartCapture(kCodecGsm610, 500), -1);
    std::string out;
    // After only failed starts, the recorder reports -3 for "not capturing" and the closed-input
    // level -10000.
    EXPECT_EQ(recorder.NextFrame(out), -3);
    EXPECT_EQ(recorder.InputLevel(), -10000);
}

TEST_F(VoxlingRecorderTest, TenQuietFramesFollowSpeechThenSilence) {
    recorder.SetThreshold(-30);
    ASSERT_EQ(recorder.StartCapture(kCodecG7231, 500), 0);
    std::string out;
    EXPECT_EQ(recorder.NextFrame(out), -1);  // nothing captured yet
    // A short burst at about -20 dB; the filter's memory of it has faded below -30 dB by the
    // next frame, so the quiet frames start right after it.
    Queue(240, 3000, 1, 10);
    // Of these twelve silent frames, ten are still sent after the burst. The last two are held
    // back, as the two -2 answers show.
    Queue(240, 0, 12);
    Queue(240, 3000, 1, 10);
    EXPECT_EQ(recorder.NextFrame(out), 24);  // loud
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recorder.NextFrame(out), 24) << "quiet frame " << i;
    EXPECT_EQ(recorder.NextFrame(out), -2);
    EXPECT_EQ(recorder.NextFrame(out), -2);
    EXPECT_EQ(recorder.InputLevel(), -6650);
    EXPECT_EQ(recorder.NextFrame(out), 24);  // speech again
    // `out` is appended to, not replaced, and held-back frames add nothing. One loud, ten quiet
    // and one speech frame at 24 bytes each give 288 bytes.
    EXPECT_EQ(out.size(), 12u * 24u);
}

TEST_F(VoxlingRecorderTest, ThresholdOffSendsEverything) {
    // No SetThreshold call here, so the default threshold sends every one of the 15 silent GSM
    // frames, at 65 bytes each.
    ASSERT_EQ(recorder.StartCapture(kCodecGsm610, 500), 0);
    Queue(320, 0, 15);
    std::string out;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(recorder.NextFrame(out), 65);
    EXPECT_EQ(recorder.InputLevel(), -6525);
}

TEST_F(VoxlingRecorderTest, InGainReachesTheEncoder) {
    recorder.SetInGain(true);
    ASSERT_EQ(recorder.StartCapture(kCodecG7231, 500), 0);
    Queue(240, -10923);
    std::string out;
    ASSERT_EQ(recorder.NextFrame(out), 24);
    int16_t second = 0;
    // The test codec's output carries 16-bit samples. Bytes 2-3 hold input index 1, the first one
    // Queue set.
    std::memcpy(&second, out.data() + 2, 2);
    // With in-gain on, -10923 ends at -32768, the lowest int16 value.
    EXPECT_EQ(second, -32768);
    recorder.StopCapture();
    // After StopCapture, NextFrame gives the same -3 as a recorder that never started.
    EXPECT_EQ(recorder.NextFrame(out), -3);
}

TEST_F(VoxlingRecorderTest, RecordLevelGoesToTheMixerWhileCapturing) {
    using Levels = std::vector<std::pair<uint32_t, int>>;
    struct Case {
        const char* name;
        bool has_mixer;
        Levels before_start;  // applied by SetRecordLevel while closed: never
        Levels at_start;      // the kept level, applied when capture starts
        Levels while_open;    // SetRecordLevel(mic, 800) while capturing
    };
    const Case cases[] = {
        {"no mixer: nothing kept or applied", false, {}, {}, {}},
        {"mixer", true, {}, {{kSourceMicrophone, 300}}, {{kSourceMicrophone, 800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own log and recorder, because `has_mixer` must be set before the
        // recorder is constructed.
        auto log = std::make_shared<FakeWaveInLog>();
        log->has_mixer = c.has_mixer;
        Recorder r(std::make_unique<FakeWaveIn>(log), codecs);
        r.SetRecordLevel(kSourceMicrophone, 300);
        EXPECT_EQ(log->record_levels, c.before_start);
        ASSERT_EQ(r.StartCapture(kCodecGsm610, 500), 0);
        EXPECT_EQ(log->record_levels, c.at_start);
        // Cleared so that `while_open` sees only the call made during capture.
        log->record_levels.clear();
        r.SetRecordLevel(kSourceMicrophone, 800);
        EXPECT_EQ(log->record_levels, c.while_open);
    }
}

TEST_F(VoxlingRecorderTest, DefaultRecordLevelAppliedAtStart) {
    // With no SetRecordLevel call, kDefaultRecordLevel is what capture start applies.
    log->has_mixer = true;
    ASSERT_EQ(recorder.StartCapture(kCodecGsm610, 500), 0);
    EXPECT_EQ(log->record_levels,
              (std::vector<std::pair<uint32_t, int>>{{kSourceMicrophone, kDefaultRecordLevel}}));
}

}  // namespace
