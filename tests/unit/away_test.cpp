// Away mode: going away, the countdown, the away switch by its caption, the delay steps, the
// start-up state, "away.txt" and the away-text window's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "fakes/messenger_harness.h"

namespace {

using Lines = std::vector<std::string>;

// This is the away text expected when no away.txt exists. It starts with two CR LF pairs and every
// line ends in CR LF, so a comparison must match those bytes exactly.
constexpr const char* kBuiltIn =
    "\r\n\r\nQST: Thanks for your message. I am currently away\r\n"
    "from my terminal. I will reply to your message as\r\n"
    "soon as I return. Thanks.\r\n";

// Each test gets its own MessengerHarness. Away is true when the saved away_now setting is 1.
// Armed is true while the countdown is not disarmed.
class AwayTest : public ::testing::Test {
  protected:
    bool Away() const { return h.state.settings.away_now == 1; }
    bool Armed() const { return !h.state.away.disarmed; }

    MessengerHarness h;
};

TEST_F(AwayTest, GoAwayReadsTheAwayFile) {
    struct Case {
        const char* name;
        // An empty optional writes no file at all. That differs from an empty string, which writes
        // an empty file and is expected to give an empty away text.
        std::optional<const char*> file;  // nothing: no "away.txt"
        const char* text;
    } cases[] = {
        {"no file: the built-in text", std::nullopt, kBuiltIn},
        {"the file, line breaks and all", "Gone fishing\r\nBack at 5\r\n",
         "Gone fishing\r\nBack at 5\r\n"},
        {"an empty file: an empty text", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate harness per case stops the away.txt written by one case from reaching the
        // next.
        MessengerHarness fresh;
        if (c.file) {
            ASSERT_TRUE(files::Write(fresh.dir / "away.txt", *c.file));
        }
        // 300000 ms is 5 minutes, so the status reads 5 Min and the countdown holds 300 seconds.
        // minutes_text keeps only the part after the opening parenthesis, "5 Min)".
        fresh.state.settings.away_delay_ms = 300000;

        fresh.core->GoAway();

        EXPECT_EQ(fresh.state.away.text, c.text);
        EXPECT_EQ(fresh.view.StatusText(), "Away Delay (5 Min)");
        EXPECT_EQ(fresh.state.away.minutes_text, "5 Min)");
        EXPECT_EQ(fresh.state.away.seconds, 300);
        // GoAway is expected to sleep exactly once, for 200 ms, on the fake clock.
        EXPECT_EQ(fresh.clock.sleeps, std::vector<uint32_t>{200});
        EXPECT_EQ(fresh.state.settings.away_now, 1);
        EXPECT_FALSE(fresh.state.away.disarmed);
    }
}

// Off until a send arms the countdown; away on the first check more than 180 s after it; then
// again every 180 s, re-reading the file.
TEST_F(AwayTest, Countdown) {
    // With away_now left at 0, start-up leaves the countdown disarmed, so even an hour of fake
    // time passes without making the user away.
    h.core->ArmAwayAtStart();
    EXPECT_FALSE(Armed());
    h.clock.Advance(3600000);
    h.core->CheckAwayCountdown();
    EXPECT_FALSE(Away());

    h.core->SendFromPicker();  // refused (nothing to send), but the countdown restarts
    EXPECT_FALSE(Away());
    EXPECT_TRUE(Armed());
    // start_second is in whole seconds. Scaling it back to milliseconds lets the steps put the
    // clock at exact offsets from the restart.
    const uint64_t start = static_cast<uint64_t>(h.state.away.start_second) * 1000;

    struct Step {
        const char* name;
        uint64_t at_ms_after_start;
        bool away;
    } steps[] = {
        {"exactly 180 s: not yet", 180000, false},
        {"just past", 180001, true},
    };
    // The two steps pin the boundary. Exactly 180000 ms after the restart the user is still
    // present, and one millisecond later they are away.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        h.clock.now_ms = start + s.at_ms_after_start;
        h.core->CheckAwayCountdown();
        EXPECT_EQ(Away(), s.away);
    }
    // A new file written before the next expiry shows that each later expiry reads away.txt again
    // instead of keeping the text loaded earlier.
    ASSERT_TRUE(files::Write(h.dir / "away.txt", "later text"));
    h.clock.now_ms += 180001;
    h.core->CheckAwayCountdown();
    EXPECT_EQ(h.state.away.text, "later text");
}

TEST_F(AwayTest, PollCycleRunsTheCountdown) {
    // GoAway arms the countdown. Resetting away_now to 0 then shows that PollCycle alone sets it
    // back to 1 once 181 s have passed.
    h.core->GoAway();
    h.state.settings.away_now = 0;
    h.clock.Advance(181000);
    h.core->PollCycle();
    EXPECT_TRUE(Away());
}

TEST_F(AwayTest, StepAwayDelayCycles) {
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        const char* status;
    } cases[] = {
        {"3 to 5", 180000, 300000, "Away On Delay = 5 Minutes"},
        {"13 to 15", 780000, 900000, "Away On Delay = 15 Minutes"},
        {"15 back to 3", 900000, 180000, "Away On Delay = 3 Minutes"},
        {"an odd delay", 200000, 320000, "Away On Delay = 5.33333333333333 Minutes"},
        {"a huge delay from the file", 2147483000, 180000, "Away On Delay = 3 Minutes"},
    };
    // Each step adds 120000 ms and returns to 180000 once past 15 minutes. For example, 200000
    // becomes 320000, which is 320000 / 60000 minutes and is shown unrounded as 5.33333333333333.
    // 2147483000 goes straight back to 3 minutes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.state.settings.away_delay_ms = c.from;
        // minutes_text is preset so the case can check that stepping restarts the countdown
        // (seconds and start_second) without rewriting that text.
        h.state.away.minutes_text = "old)";
        // Advancing the clock one second per case gives each case a different start_second, so the
        // restart is really observed.
        h.clock.Advance(1000);
        h.core->StepAwayDelay();
        EXPECT_EQ(h.state.settings.away_delay_ms, c.to);
        EXPECT_EQ(h.view.StatusText(), c.status);
        EXPECT_EQ(h.state.away.seconds, c.to / 1000);
        EXPECT_EQ(h.state.away.start_second, static_cast<int64_t>(h.clock.now_ms / 1000));
        EXPECT_EQ(h.state.away.minutes_text, "old)");
    }
    // Seven steps from 3 minutes visit every odd minute up to 15 and then wrap back to 3.
    std::vector<int32_t> delays;
    h.state.settings.away_delay_ms = 180000;
    for (int i = 0; i < 7; ++i) {
        h.core->StepAwayDelay();
        delays.push_back(h.state.settings.away_delay_ms / 60000);
    }
    EXPECT_EQ(delays, (std::vector<int32_t>{5, 7, 9, 11, 13, 15, 3}));
}

TEST_F(AwayTest, ToggleAwayGoesByItsCaption) {
    struct Step {
        const char* name;
        const char* caption_before;
        bool away_after;
        bool armed_after;
        const char* caption_after;
        Lines statuses;
    } steps[] = {
        {"from the start-up caption: off",
         "&Away is ON!",
         false,
         false,
         "&Away is OFF",
         {"Away OFF! Delay=(3 Min)"}},
        {"on",
         "&Away is OFF",
         true,
         true,
         "&Away is ON",
         {"Away ON! Delay=(3 Min)", "Away Delay (3 Min)"}},
        {"off again", "&Away is ON", false, false, "&Away is OFF", {"Away OFF! Delay=(3 Min)"}},
    };
    // A saved away_now of 1 makes start-up set the "ON!" caption. ToggleAway decides by the
    // caption, not by away_now, so the first toggle turns away off.
    h.state.settings.away_now = 1;
    h.core->ArmAwayAtStart();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(h.view.MenuCaption(MenuCommand::kAway), s.caption_before);
        // The statuses and the focus counter are reset before each toggle, so each step checks
        // only what its own toggle did. Every toggle focuses the send window once and leaves
        // busy_flag clear.
        h.view.book.statuses.clear();
        h.view.send_window_focused = 0;
        h.core->ToggleAway();
        EXPECT_EQ(Away(), s.away_after);
        EXPECT_EQ(Armed(), s.armed_after);
        EXPECT_EQ(h.view.MenuCaption(MenuCommand::kAway), s.caption_after);
        // Turning away on posts two statuses: the toggle's own, then the delay status shown when
        // going away.
        EXPECT_EQ(h.view.statuses(), s.statuses);
        EXPECT_EQ(h.view.send_window_focused, 1);
        EXPECT_FALSE(h.state.busy_flag);
    }
}

// After the countdown has made the user away the caption still reads "OFF": the item turns away
// on (again) rather than off.
TEST_F(AwayTest, ExpiredCountdownLeavesTheCaption) {
    // Start from the OFF caption. The countdown's expiry sets away_now but leaves this caption
    // unchanged, and the caption is what the following toggle reads.
    h.view.initial_captions[MenuCommand::kAway] = "&Away is OFF";
    h.core->GoAway();
    h.clock.Advance(181000);
    h.core->CheckAwayCountdown();
    ASSERT_TRUE(Away());
    h.core->ToggleAway();
    EXPECT_TRUE(Away());
    EXPECT_EQ(h.view.MenuCaption(MenuCommand::kAway), "&Away is ON");
}

TEST_F(AwayTest, ArmAwayAtStart) {
    struct Case {
        const char* name;
        int32_t saved_away;
        bool armed;
        const char* caption;  // nothing: left as created
    } cases[] = {
        {"away at the last exit", 1, true, "&Away is ON!"},
        {"present at the last exit", 0, false, nullptr},
    };
    // Only a saved away_now of 1 arms the countdown, loads the file text and the 420000 ms delay
    // (7 minutes), and sets the "ON!" caption. With 0, no caption is set and the text stays
    // built-in. Neither case posts a status or changes away_now.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        ASSERT_TRUE(files::Write(fresh.dir / "away.txt", "from the file"));
        fresh.state.settings.away_now = c.saved_away;
        fresh.state.settings.away_delay_ms = 420000;
        fresh.core->ArmAwayAtStart();
        EXPECT_EQ(fresh.state.away.disarmed, !c.armed);
        EXPECT_EQ(fresh.state.settings.away_now, c.saved_away);
        if (c.caption) {
            EXPECT_EQ(fresh.view.captions[MenuCommand::kAway], c.caption);
            EXPECT_EQ(fresh.state.away.text, "from the file");
            EXPECT_EQ(fresh.state.away.seconds, 420);
            EXPECT_EQ(fresh.state.away.minutes_text, "7 Min)");
        } else {
            EXPECT_EQ(fresh.view.captions.count(MenuCommand::kAway), 0u);
            EXPECT_EQ(fresh.state.away.text, kBuiltIn);
        }
        EXPECT_TRUE(fresh.view.statuses().empty());
    }
}

TEST_F(AwayTest, AwayWindowButtons) {
    struct Case {
        const char* name;
        // The member pointer lets one table drive each button of the away-text window.
        void (Messenger::*button)();
        const char* typed;
        const char* away_text;
        const char* editor_after;
        bool hidden;
        bool went_away;
        std::vector<uint32_t> sleeps;
    } cases[] = {
        {"Use, empty: the default shown for a second",
         &Messenger::AwayUse,
         "",
         kBuiltIn,
         kBuiltIn,
         true,
         true,
         {200, 1000}},
        {"Use with a text",
         &Messenger::AwayUse,
         "Out to lunch",
         "Out to lunch",
         "Out to lunch",
         true,
         false,
         {}},
        {"Cancel",
         &Messenger::AwayCancel,
         "Out to lunch",
         kBuiltIn,
         "Out to lunch",
         true,
         true,
         {200}},
        {"Clear", &Messenger::AwayClear, "Out to lunch", kBuiltIn, "", false, true, {200}},
    };
    // Use with an empty editor puts the built-in text in the editor and goes away, hence a 1000 ms
    // sleep after GoAway's 200 ms. Use with typed text keeps that text and does not go away.
    // Cancel and Clear both go away with the built-in text. Cancel keeps the typed editor text and
    // hides the window; Clear empties the editor and leaves the window shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        // The preset text differs from every expected result, which proves each button writes the
        // away text.
        fresh.state.away.text = "before";
        fresh.view.away_editor = c.typed;
        (fresh.core.get()->*c.button)();
        EXPECT_EQ(fresh.state.away.text, c.away_text);
        EXPECT_EQ(fresh.view.away_editor, c.editor_after);
        EXPECT_EQ(fresh.view.away_window_visible, !c.hidden);
        EXPECT_EQ(fresh.state.settings.away_now == 1, c.went_away);
        EXPECT_EQ(fresh.clock.sleeps, c.sleeps);
        EXPECT_FALSE(fresh.state.busy_flag);
    }
}

// A typed away text lasts until the next `GoAway`, which reads the file or the built-in again.
TEST_F(AwayTest, CustomTextLastsUntilTheNextGoAway) {
    h.view.away_editor = "Out to lunch";
    h.core->AwayUse();
    EXPECT_EQ(h.state.away.text, "Out to lunch");
    h.core->GoAway();
    EXPECT_EQ(h.state.away.text, kBuiltIn);
}

}  // namespace
