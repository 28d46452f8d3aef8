// The main window's geometry: spring-back, resize layout, rounding and the splitter drag.
#include "messenger/layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A side springs back when its client size is under 700 wide or 430 high, and the size returned is
// the outer one; a 700 x 430 window's client area is only 692 x 376 here, so that window itself
// springs back to 700 x 430.
TEST(LayoutTest, TooSmallSidesSpringBackToTheCreationSize) {
    struct Case {
        const char* name;
        int client_width;
        int client_height;
        std::optional<int> outer_width;
        std::optional<int> outer_height;
    };
    const Case cases[] = {
        {"both sides too small", 600, 300, 700, 430},
        {"the client area of a 700 x 430 window", 692, 376, 700, 430},
        {"width 699", 699, 500, 700, std::nullopt},
        {"height 429", 800, 429, std::nullopt, 430},
        {"700 x 430 client area is large enough", 700, 430, std::nullopt, std::nullopt},
        {"larger", 1000, 700, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional marks a side that is large enough; the two sides are judged apart, as
        // the width 699 and height 429 cases show.
        const SpringBack back = SpringBackSize(c.client_width, c.client_height);
        EXPECT_EQ(back.outer_width, c.outer_width);
        EXPECT_EQ(back.outer_height, c.outer_height);
    }
}

TEST(LayoutTest, LaysOutEveryControlForAClientArea) {
    const MainLayout layout = LayOut(700, 430);
    // At 700 x 430 the chat spans the client width less 5 on each side, 690; the send box ends at
    // 260 + 92 = 352, above the row of boxes at 360.
    EXPECT_EQ(layout.chat, (Rect{5, 5, 690, 250}));
    EXPECT_EQ(layout.splitter, (Rect{5, 254, 687, 4}));
    EXPECT_EQ(layout.send, (Rect{5, 260, 690, 92}));
    EXPECT_EQ(layout.name_box, (Rect{5, 360, 130, 20}));
    EXPECT_EQ(layout.address_box, (Rect{145, 360, 130, 20}));
    EXPECT_EQ(layout.nick_box, (Rect{283, 360, 130, 20}));
    EXPECT_EQ(layout.picker, (Rect{430, 360, 215, 20}));
    EXPECT_EQ(layout.send_button, (Rect{653, 360, 40, 20}));
    // The quick buttons step by 140, 130 wide with a 10-pixel gap, starting at 5; the nick box at
    // 283 sits 2 pixels left of that step.
    EXPECT_EQ(layout.quick_buttons[0], (Rect{5, 387, 130, 20}));
    EXPECT_EQ(layout.quick_buttons[1], (Rect{145, 387, 130, 20}));
    EXPECT_EQ(layout.quick_buttons[2], (Rect{285, 387, 130, 20}));
    EXPECT_EQ(layout.quick_buttons[3], (Rect{425, 387, 130, 20}));
    EXPECT_EQ(layout.quick_buttons[4], (Rect{565, 387, 130, 20}));
    EXPECT_EQ(layout.splitter_lowest, 290);
}

// The 100 extra pixels are shared among the five buttons, 20 each, so they step by 160; the picker
// and send button move right by the whole 100, from 430 to 530 and from 653 to 753.
TEST(LayoutTest, WideningByAHundredWidensEachUserButtonByTwentyAndMovesPickerAndSend) {
    const MainLayout narrow = LayOut(700, 430);
    const MainLayout wide = LayOut(800, 430);
    const int lefts[kQuickButtonCount] = {5, 165, 325, 485, 645};
    for (int i = 0; i < kQuickButtonCount; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(wide.quick_buttons[i].width, 150);
        EXPECT_EQ(wide.quick_buttons[i].left, lefts[i]);
    }
    EXPECT_EQ(wide.picker.left, narrow.picker.left + 100);
    EXPECT_EQ(wide.send_button.left, narrow.send_button.left + 100);
    EXPECT_EQ(wide.picker.left, 530);
    EXPECT_EQ(wide.send_button.left, 753);
}

// The extra height over 430 is halved between chat and send box and the extra width over 700 split
// five ways among the buttons, each share rounded to the nearest pixel with a half going up: 431
// adds 0.5, giving 251 and 93; 500 adds 35 to each, 285 and 127; 692 gives -8/5 = -1.6, so 128;
// 376 gives -54/2 = -27 each, 223 and 65. The send box always starts 10 below the chat's height.
TEST(LayoutTest, DivisionsRoundToTheNearestPixel) {
    struct Case {
        const char* name;
        int client_width;
        int client_height;
        int chat_height;
        int send_top;
        int send_height;
        int button_width;
    };
    const Case cases[] = {
        {"even height, no extra width", 700, 430, 250, 260, 92, 130},
        {"odd height: a half pixel rounds up", 700, 431, 251, 261, 93, 130},
        {"2 extra pixels: 0.4 rounds down", 702, 500, 285, 295, 127, 130},
        {"3 extra pixels: 0.6 rounds up", 703, 500, 285, 295, 127, 131},
        {"8 pixels short: -1.6 rounds to -2", 692, 376, 223, 233, 65, 128},
        {"3 pixels short: -0.6 rounds to -1", 697, 376, 223, 233, 65, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayout layout = LayOut(c.client_width, c.client_height);
        EXPECT_EQ(layout.chat.height, c.chat_height);
        EXPECT_EQ(layout.send.top, c.send_top);
        EXPECT_EQ(layout.send.height, c.send_height);
        EXPECT_EQ(layout.quick_buttons[4].width, c.button_width);
    }
}

// The bar's top is held between 0 and splitter_lowest; the chat's height is then that top less 4
// but not below 0, and the send box starts 6 below the top and keeps its bottom at 352: 274 gives
// 270, 280 and 352 - 280 = 72, while -50 gives top 0, chat 0, send at 6 and 346 high.
TEST(LayoutTest, SplitterDragMovesBothPanesAndStaysWithinItsRange) {
    // From LayOut(700, 430): bar at 254, lowest 290, chat 250 high, send at 260 and 92 high.
    struct Case {
        const char* name;
        int requested_top;
        int splitter_top;
        int chat_height;
        int send_top;
        int send_height;
    };
    const Case cases[] = {
        {"down by 20", 274, 274, 270, 280, 72},
        {"up by 100", 154, 154, 150, 160, 192},
        {"to the lowest position", 290, 290, 286, 296, 56},
        {"below the lowest position stops there", 400, 290, 286, 296, 56},
        {"to the top of the client area", 0, 0, 0, 6, 346},
        {"above the client area stops at its top", -50, 0, 0, 6, 346},
    };
    // One layout before every drag, so each case moves the bar from 254 and no result builds on an
    // earlier case.
    const MainLayout before = LayOut(700, 430);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayout after = DragSplitter(before, c.requested_top);
        EXPECT_EQ(after.splitter.top, c.splitter_top);
        EXPECT_EQ(after.chat.height, c.chat_height);
        EXPECT_EQ(after.send.top, c.send_top);
        EXPECT_EQ(after.send.height, c.send_height);
        // Nothing else moves.
        EXPECT_EQ(after.chat.top, 5);
        EXPECT_EQ(after.chat.width, before.chat.width);
        EXPECT_EQ(after.send.width, before.send.width);
        // splitter_lowest belongs to the layout, and a drag leaves it at 290 even when the bar was
        // asked to go past it.
        EXPECT_EQ(after.splitter_lowest, 290);
        EXPECT_EQ(after.picker, before.picker);
    }
}

TEST(LayoutTest, RemembersTheGeometryTheSettingsFileKeeps) {
    // A 749 x 554 window at 90, 55 with a 741 x 508 client area.
    const WindowLayout remembered = RememberLayout(LayOut(741, 508), OuterRect{90, 55, 749, 554});
    // Outer size and position come straight from the rectangle; the rest is LayOut(741, 508): 78
    // extra pixels of height give the chat 250 + 39 = 289 and push the bottom row from 360 to 438,
    // and 41 extra of width move the picker from 430 to 471 and the send button from 653 to 694.
    // The same twelve values, in this order, open the settings file in StartupAppliesSettingsFile.
    WindowLayout expected;
    expected.main_height = 554;
    expected.main_width = 749;
    expected.chat_height = 289;
    expected.chat_width = 731;
    expected.send_top = 299;
    expected.send_width = 731;
    expected.send_button_left = 694;
    expected.send_button_top = 438;
    expected.picker_left = 471;
    expected.picker_top = 438;
    expected.main_top = 55;
    expected.main_left = 90;
    EXPECT_EQ(remembered, expected);
}

}  // namespace
