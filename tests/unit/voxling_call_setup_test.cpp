// Call set-up states: their status texts, the status line formats, and the guarded transition.
#include <gtest/gtest.h>

#include "voxling/call_setup.h"

namespace {

using namespace voxling;

// FromDotted returns an optional, which this helper dereferences, so it is only called with valid
// dotted text.
PeerAddress Address(const char* dotted, uint16_t port) {
    return *PeerAddress::FromDotted(dotted, port);
}

// States 0 to 12 each have their own text. Any number outside that range, above or below, reads
// "Invalid state".
TEST(VoxlingCallSetupTest, StateTexts) {
    const char* const expected[] = {
        "Idle",
        "Incoming call",
        "Incoming call accepted",
        "Incoming call processing done",
        "Waiting for remote Voxling",
        "Party alerted",
        "Call accepted",
        "Call aborted",
        "Call refused",
        "No codec available locally",
        "No codec available on remote side",
        "Other party setting up another call",
        "Unable to accept connection",
    };
    for (int state = 0; state < 13; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(StateText(state), expected[state]);
    }
    EXPECT_EQ(StateText(13), "Invalid state");
    EXPECT_EQ(StateText(-1), "Invalid state");
}

// The line follows the state. Waiting names the address with its port, and alerted names the peer.
// Idle with a party shows the name and the bare IP, adding ", N ms" only when the delay is
// non-zero. Other states give their own text even when there are parties.
TEST(VoxlingCallSetupTest, StatusLines) {
    struct Case {
        const char* name;
        StatusFacts facts;
        const char* line;
    };
    const Case cases[] = {
        {"waiting",
         {4, Address("127.0.0.5", 11676), "", false, "", {}, 0},
         "Waiting for 127.0.0.5:11676"},
        {"alerted", {5, {}, "Bo", true, "x", {}, 0}, "Bo alerted"},
        {"idle", {0, {}, "", false, "", {}, 0}, "Idle"},
        {"party without delay",
         {0, {}, "", true, "Ann", Address("127.0.0.2", 9), 0},
         "Ann (127.0.0.2)"},
        {"party with delay",
         {0, {}, "", true, "Ann", Address("127.0.0.2", 9), 120},
         "Ann (127.0.0.2), 120 ms"},
        {"refused with parties", {8, {}, "", true, "Ann", {}, 10}, "Call refused"},
        {"invalid", {40, {}, "", false, "", {}, 0}, "Invalid state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusLine(c.facts), c.line);
    }
}

// Transition moves only when the current state equals the first argument. The repeated call fails
// because the state is already kWaitingRemote, which counts as a set-up in progress.
TEST(VoxlingCallSetupTest, TransitionOnlyFromTheExpectedState) {
    CallSetup setup;
    EXPECT_TRUE(setup.Transition(CallState::kIdle, CallState::kWaitingRemote));
    EXPECT_FALSE(setup.Transition(CallState::kIdle, CallState::kWaitingRemote));
    EXPECT_EQ(setup.State(), CallState::kWaitingRemote);
    EXPECT_TRUE(setup.InProgress());
}

}  // namespace
