// "&Font Set" and "&Color Set": what is chosen, kept for the settings file and applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"

namespace {

class PaneCommandsTest : public MessengerCoreTest {
  protected:
    // The font and colour settings are set before MakeCore, so the core is built from them.
    PaneCommandsTest() {
        state.settings.face_name = "System";
        state.settings.font_height = -13;
        state.settings.font_weight = 700;
        state.settings.text_colour = 0x0000FF;
        state.settings.background_colour = 0;  // the default colour
        MakeCore();
    }
};

// Each case starts with keep_send_font set and a given send text. FontSet must copy the chosen
// style into the settings and both panes, and clear keep_send_font. The face name is cut to 31
// characters, so "Courier New with a face name longer than 31" is kept as "Courier New with a face
// name lo".
TEST_F(PaneCommandsTest, ChosenFontGoesToBothPanesAndTheSettings) {
    struct Case {
        const char* name;
        const char* send_before;
        const char* send_after;
        const char* caret;
    };
    const Case cases[] = {
        {"empty send window gets a blank", "", " ", "send caret to start"},
        {"typed text stays", "hi", "hi", "send caret to end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.conversation.keep_send_font = true;
        view.send_text = c.send_before;
        view.events().clear();
        view.font_choice =
            PaneStyle{"Courier New with a face name longer than 31", -20, 400, 1, 0x00FF00, 0};
        core->FontSet();
        // The dialog opens on the current settings. Italic is 0, and the stored background 0 is
        // shown as 14547707.
        EXPECT_EQ(view.font_dialog_start, (PaneStyle{"System", -13, 700, 0, 0x0000FF, 14547707}));
        EXPECT_FALSE(state.conversation.keep_send_font);
        EXPECT_EQ(state.settings.face_name, "Courier New with a face name lo");
        EXPECT_EQ(state.settings.font_height, -20);
        EXPECT_EQ(state.settings.font_weight, 400);
        EXPECT_EQ(state.settings.font_italic, 1);
        EXPECT_EQ(state.settings.text_colour, 0x00FF00);
        EXPECT_EQ(view.pane_style,
                  (PaneStyle{"Courier New with a face name lo", -20, 400, 1, 0x00FF00, 14547707}));
        EXPECT_EQ(view.send_text, c.send_after);
        const auto& e = view.events();
        // "send style" is expected only when the send window was empty, where a single blank is
        // put in. Typed text is kept, and only the caret moves to its end.
        EXPECT_EQ(std::count(e.begin(), e.end(), "send style"), c.send_before[0] == '\0' ? 1 : 0);
        EXPECT_EQ(view.events().back(), c.caret);
        EXPECT_FALSE(state.busy_flag);
        // Put the settings back for the next case.
        state.settings.face_name = "System";
        state.settings.font_height = -13;
        state.settings.font_weight = 700;
        state.settings.font_italic = 0;
        state.settings.text_colour = 0x0000FF;
    }
}

// With no font_choice the dialog counts as cancelled. The settings, the panes and keep_send_font
// all stay unchanged.
TEST_F(PaneCommandsTest, CancelledFontChangesNothing) {
    state.conversation.keep_send_font = true;
    core->FontSet();
    EXPECT_EQ(view.StatusText(), "Font change cancelled!");
    EXPECT_FALSE(view.pane_style.has_value());
    EXPECT_TRUE(state.conversation.keep_send_font);
    EXPECT_EQ(state.settings.face_name, "System");
    EXPECT_EQ(view.send_text, " ");
    // The stock font of Ctrl+7 is kept.
    const auto& e = view.events();
    EXPECT_EQ(std::find(e.begin(), e.end(), "send style"), e.end());
}

// The dialog opens on 14547707 while the stored background is still the default 0, and each custom
// colour must fit in 24 bits. After a cancel the stored colour stays, and the second dialog opens
// on the colour chosen the first time.
TEST_F(PaneCommandsTest, ColourSetChangesTheBackground) {
    view.colour_choice = 0x123456;
    core->ColourSet();
    EXPECT_EQ(view.colour_dialog_start, 14547707u);
    for (uint32_t c : view.custom_colours)
        EXPECT_LE(c, 0xFFFFFFu);
    EXPECT_EQ(view.pane_background, 0x123456u);
    EXPECT_EQ(state.settings.background_colour, 0x123456);

    view.colour_choice.reset();
    core->ColourSet();
    EXPECT_EQ(view.StatusText(), "BGC change Canceled");
    EXPECT_EQ(state.settings.background_colour, 0x123456);
    EXPECT_EQ(view.colour_dialog_start, 0x123456u);
}

}  // namespace
