// The voice program's window rules: command line, rate labels, threshold text, meters, list
// lines and the audio tuning steps.
#include <gtest/gtest.h>

#include <string>

#include "voxling/window_rules.h"

namespace {

using namespace voxling;

// Callers pass only well-formed addresses, because the optional result is dereferenced without a
// check.
PeerAddress Address(const char* dotted, uint16_t port) {
    return *PeerAddress::FromDotted(dotted, port);
}

TEST(VoxlingWindowRulesTest, CommandLine) {
    struct Case {
        const char* name;
        const char* line;
        bool minimized;
        const char* call;  // null: no call
    };
    // Only lower-case /min sets minimized. A /call: value ends at the next space or at the end of
    // the line. A quoted value keeps its spaces, and an unclosed quote runs to the end. A bare
    // /call: gives an empty call rather than no call.
    const Case cases[] = {
        {"nothing", "\"C:\\v\\voxling164.exe\"", false, nullptr},
        {"min", "voxling164.exe /min", true, nullptr},
        {"min is case-sensitive", "voxling164.exe /MIN", false, nullptr},
        {"call to a space", "voxling164.exe /call:alice.example /min", true, "alice.example"},
        {"call to the end", "voxling164.exe /call:127.0.0.1:12000", false, "127.0.0.1:12000"},
        {"quoted call with spaces", "x.exe /call:\"Bob Smith <127.0.0.1>\" /min", true,
         "Bob Smith <127.0.0.1>"},
        {"quote never closed", "x.exe /call:\"open end", false, "open end"},
        {"empty call", "x.exe /call:", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartOptions options = ParseCommandLine(c.line);
        EXPECT_EQ(options.minimized, c.minimized);
        ASSERT_EQ(options.call.has_value(), c.call != nullptr);
        if (c.call) {
            EXPECT_EQ(*options.call, c.call);
        }
    }
}

TEST(VoxlingWindowRulesTest, RateLabels) {
    struct Case {
        const char* name;
        const char* prefix;
        int rate;
        const char* expected;
    };
    // The shown value is the rate times 8 in thousands, truncated. 1600 gives 12800, shown as
    // 12.8k. 12499 gives 99992, shown as 99.9k rather than 100.0k. From 100k on, no decimal is
    // shown.
    const Case cases[] = {
        {"silence", "TX", 0, "TX:0.0k"},
        {"one decimal", "TX", 1600, "TX:12.8k"},
        {"just below whole", "RX", 12499, "RX:99.9k"},
        {"whole from 100k", "TX", 12500, "TX:100k"},
        {"large", "RX", 40000, "RX:320k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RateLabel(c.prefix, c.rate), c.expected);
    }
}

TEST(VoxlingWindowRulesTest, ThresholdText) {
    // -50 is the lowest threshold and the settings default; it is shown as "-infinite".
    EXPECT_EQ(ThresholdText(-50), "-infinite");
    EXPECT_EQ(ThresholdText(-49), "-49");
    EXPECT_EQ(ThresholdText(0), "0");
}

TEST(VoxlingWindowRulesTest, Meters) {
    struct Case {
        const char* name;
        int level;
        int meter;
        int mic;
        int segments;  // of the meter value
    };
    // Levels are in hundredths of a dB and are clipped at 0. The mic meter reads 7 above the meter
    // for any open input, even silent -9999, but 0 for -10000, which marks a closed input.
    const Case cases[] = {
        {"full scale", 0, 100, 107, 16},   {"clipped above", 500, 100, 107, 16},
        {"10 dB down", -1000, 62, 69, 9},  {"30 dB down", -3000, 19, 26, 3},
        {"floor", -9000, 0, 7, 0},         {"open but silent", -9999, 0, 7, 0},
        {"closed input", -10000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeterValue(c.level), c.meter);
        EXPECT_EQ(MicMeterValue(c.level), c.mic);
        EXPECT_EQ(LitSegments(c.meter), c.segments);
    }
    // 107, the mic meter's top, lights all 16 segments, the same as 100.
    EXPECT_EQ(LitSegments(107), 16);
}

TEST(VoxlingWindowRulesTest, PartyLinesAndTheirAddresses) {
    struct Case {
        const char* name;
        const char* party;
        PeerAddress address;
        const char* line;
    };
    // Port 11676 is left out of the line. A name that itself contains parentheses still yields the
    // address from the final pair.
    const Case cases[] = {
        {"default port", "Alice", Address("127.0.0.2", 11676), "Alice (127.0.0.2)"},
        {"other port", "Bob", Address("127.0.0.1", 12000), "Bob (127.0.0.1:12000)"},
        {"name with parentheses", "C (home)", Address("127.0.0.3", 11676), "C (home) (127.0.0.3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PartyLine(c.party, c.address), c.line);
        EXPECT_EQ(PartyLineAddress(c.line), c.address);
    }
    EXPECT_EQ(PartyLineAddress("(Everyone)"), std::nullopt);
    // A port above 65535 makes the line yield no address.
    EXPECT_EQ(PartyLineAddress("x (127.0.0.1:99999)"), std::nullopt);
    EXPECT_EQ(PartyLineAddress("no parenthesis"), std::nullopt);
}

TEST(VoxlingWindowRulesTest, IncomingCallText) {
    EXPECT_EQ(IncomingCallText("Alice", Address("127.0.0.2", 11676)),
              "Incoming call from Alice (127.0.0.2).\nAccept ?");
    // The party name goes in literally, so format-like text such as %s%n is not expanded.
    EXPECT_EQ(IncomingCallText("%s%n", Address("127.0.0.2", 12000)),
              "Incoming call from %s%n (127.0.0.2:12000).\nAccept ?");
}

TEST(VoxlingWindowRulesTest, ChatCopyAndHangupChoice) {
    // Text up to and including the first "> " is dropped; later marks stay. A line without the
    // mark is copied whole.
    EXPECT_EQ(ChatCopyText("Alice> hello > there"), "hello > there");
    EXPECT_EQ(ChatCopyText("(Bob) no mark"), "(Bob) no mark");
    EXPECT_FALSE(HangupNeedsChoice(false, 1));
    EXPECT_FALSE(HangupNeedsChoice(true, 3));
    EXPECT_TRUE(HangupNeedsChoice(false, 2));
}

TEST(VoxlingWindowRulesTest, TuningFollowsVoiceThenNoise) {
    TuningSession tuning(500, -50);
    // Loud speech lowers the level by 25 at each decision tick.
    for (int i = 1; i < 25; ++i)
        EXPECT_FALSE(tuning.Tick(-300).level_changed);
    // Only the 25th tick decides, and each loud decision lowers the level by 25, here from 500 to
    // 475.
    EXPECT_TRUE(tuning.Tick(-300).level_changed);
    EXPECT_EQ(tuning.mic_level(), 475);
    // Speech in the band leaves it; quiet speech raises it.
    for (int i = 0; i < 25; ++i)
        tuning.Tick(-700);
    EXPECT_EQ(tuning.mic_level(), 475);
    for (int i = 0; i < 25; ++i)
        tuning.Tick(-2000);
    EXPECT_EQ(tuning.mic_level(), 500);
    // The session is advanced to kQuietTick with speech inside the band, so the level does not
    // move.
    while (tuning.tick() < TuningSession::kQuietTick)
        tuning.Tick(-700);
    // Tick 1000 turns to silence; the noise peak sets the threshold 10 dB above it.
    EXPECT_TRUE(tuning.Tick(-4250).now_quiet);
    for (int i = 0; i < 25; ++i)
        tuning.Tick(-4250);
    // Noise at -42.5 dB plus 10 dB is -32.5, which is kept as -32.
    EXPECT_EQ(tuning.threshold(), -32);
    TuningSession::Step last;
    while (tuning.tick() <= TuningSession::kEndTick)
        last = tuning.Tick(-4250);
    EXPECT_TRUE(last.complete);
    // Once complete, even a full-scale level changes the threshold no more.
    EXPECT_FALSE(tuning.Tick(0).threshold_changed);
    // -2500 is 25 dB down, shown at bar position 25.
    EXPECT_EQ(TuningSession::BarPosition(-2500), 25);
}

TEST(VoxlingWindowRulesTest, TuningLevelStaysInRange) {
    TuningSession quiet(990, -50);
    // Starting at 990, quiet input raises the level but stops at 1000. Starting at 10, loud input
    // lowers it only to 0.
    for (int i = 0; i < 100; ++i)
        quiet.Tick(-6000);
    EXPECT_EQ(quiet.mic_level(), 1000);
    TuningSession loud(10, -50);
    for (int i = 0; i < 100; ++i)
        loud.Tick(0);
    EXPECT_EQ(loud.mic_level(), 0);
}

}  // namespace
