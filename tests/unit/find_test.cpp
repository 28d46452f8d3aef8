// Find and Find next: whole words ignoring case, the find state, and positions in the control.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"
#include "messenger/text_search.h"

namespace {

// Each row calls FindWholeWord(text, word, from) and expects the byte index of the first
// whole-word match at or after from, or nullopt. Case is ignored, and accented bytes fold as well,
// so 0xC9 matches 0xE9. Letters, digits and accented bytes all continue a word, so "you2" and
// "you\xE9" do not match "you". For example, in "youth, you" the "you" at 0 is followed by 't', so
// the search moves on and finds the one at 7.
TEST(FindTest, WholeWordsIgnoringCase) {
    struct Case {
        const char* name;
        const char* text;
        const char* word;
        size_t from;
        std::optional<size_t> found;
    };
    // In "from a later position", starting at 1 skips the match at 0 and lands on the second "you"
    // at 8. A CR LF counts as a word boundary, so "a\r\nyou\r\n" matches at 3. An empty word and a
    // start past the end both give nullopt rather than a match.
    const Case cases[] = {
        {"a word", "see you at eight", "you", 0, 4},
        {"other case", "See YOU at eight", "you", 0, 4},
        {"accented letters fold too", "caf\xC9 au lait", "caf\xE9", 0, 0},
        {"only inside longer words", "youth yourself", "you", 0, std::nullopt},
        {"after a word inside another", "youth, you", "you", 0, 7},
        {"at the very end", "thank you", "you", 0, 6},
        {"from a later position", "you and you", "you", 1, 8},
        {"between line ends", "a\r\nyou\r\n", "you", 0, 3},
        {"digits make a word longer", "you2 you", "you", 0, 5},
        {"an accented letter makes a word longer", "you\xE9 you", "you", 0, 5},
        {"two words", "we meet at eight", "at eight", 0, 8},
        {"empty search text", "you", "", 0, std::nullopt},
        {"longer than the text", "yo", "you", 0, std::nullopt},
        {"start past the end", "you", "you", 5, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, because one loop checks every case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindWholeWord(c.text, c.word, c.from), c.found);
    }
}

// ControlPosition turns a byte offset in CR LF text into a control position that counts each CR LF
// once. For example, byte 8 ("e") has two breaks before it, so 8 - 2 = 6, and the end, byte 10,
// maps to 8.
TEST(FindTest, ControlCountsALineBreakAsOneCharacter) {
    const std::string text = "ab\r\ncd\r\nef";
    EXPECT_EQ(ControlPosition(text, 0), 0u);
    EXPECT_EQ(ControlPosition(text, 2), 2u);  // before the first break
    EXPECT_EQ(ControlPosition(text, 4), 3u);  // "c"
    EXPECT_EQ(ControlPosition(text, 8), 6u);  // "e"
    EXPECT_EQ(ControlPosition(text, 10), 8u);
}

// Builds the messenger core before each test; each test then drives core and reads back the fake
// view and state.
class FindCommandTest : public MessengerCoreTest {
  protected:
    FindCommandTest() { MakeCore(); }
};

// With an empty send window, Find has nothing to search for. Find next also finds nothing
// afterwards, because no search text was stored, and neither call leaves the busy flag set.
TEST_F(FindCommandTest, EmptySendWindowAsksForText) {
    core->Find();
    EXPECT_EQ(view.StatusText(), "Nothing to Find!");
    EXPECT_EQ(view.messages, std::vector<std::string>{"Enter Text to Find\r\nin Send Window"});
    core->FindNext();  // nothing was found yet
    EXPECT_EQ(view.StatusText(), "Nothing to Find!");
    EXPECT_FALSE(state.busy_flag);
}

// The send text " you\t" is trimmed, so "you" becomes the search text. In the chat, "you" is at 0,
// "youth" at 9 and "YOU" at 19. The first Find stores position 0. Find next passes "youth", which
// is a longer word, and stops at 19. The next call finds nothing more and records -1. The
// following call starts a new round at 3 - 1 = 2, so it misses the match at 0 and returns to 19.
TEST_F(FindCommandTest, FindThenFindNextToTheEndAndRoundAgain) {
    view.chat = "you and\r\nyouth and YOU";
    view.send_text = " you\t";
    struct Step {
        const char* name;
        bool next;
        const char* status;
        std::optional<std::pair<size_t, size_t>> selected;
        int64_t position;
    };
    const Step steps[] = {
        {"find", false, "Text Found!", std::pair<size_t, size_t>{0, 3}, 0},
        {"next skips the longer word", true, "Text Found!", std::pair<size_t, size_t>{19, 3}, 19},
        {"then the end", true, "End of Search!", std::nullopt, -1},
        // The new round starts at the search text's length - 1, past a match at the very start.
        {"round again near the start", true, "Text Found!", std::pair<size_t, size_t>{19, 3},
         19},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Resets the selection to a marker before each step, so every step has to either set the
        // selection or clear it; the end step expects it cleared.
        view.chat_selected = std::pair<size_t, size_t>{99, 99};
        if (s.next) {
            core->FindNext();
        } else {
            core->Find();
        }
        EXPECT_EQ(view.StatusText(), s.status);
        EXPECT_EQ(view.chat_selected, s.selected);
        EXPECT_EQ(state.find.position, s.position);
        EXPECT_EQ(state.find.search_text, "you");
        // Stays true even across "End of Search!", because an earlier step found a match.
        EXPECT_TRUE(state.find.found);
        EXPECT_FALSE(state.busy_flag);
    }
    // "End of Search!" emptied the send window; the search text stayed.
    EXPECT_EQ(view.send_text, "");
}

// In "youth", "you" appears only inside a longer word. Find therefore ends with "Nothing Found!"
// as the last event, hides the selection without showing it, and leaves position 0 with found
// false.
TEST_F(FindCommandTest, NothingFoundLeavesTheSelectionHidden) {
    view.chat = "youth";
    view.send_text = "you";
    core->Find();
    EXPECT_EQ(view.StatusText(), "Nothing Found!");
    EXPECT_EQ(view.events().back(), "status: Nothing Found!");
    EXPECT_FALSE(view.chat_selected.has_value());
    EXPECT_EQ(state.find.position, 0);
    EXPECT_FALSE(state.find.found);
    const auto& events = view.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "chat selection hidden"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "chat selection shown"), events.end());
}

}  // namespace
