// The main window's resize layout, spring-back and splitter drag.
#include "messenger/layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The window was first laid out by a program that rounded every division to the nearest whole
// pixel, halves away from zero; copies must agree on the remembered geometry, so we do the same.
int DivideRounded(int numerator, int denominator) {
    const int quotient = numerator / denominator;
    const int remainder = numerator % denominator;
    if (2 * std::abs(remainder) >= denominator)
        return quotient + (numerator < 0 ? -1 : 1);
    return quotient;
}

}  // namespace

SpringBack SpringBackSize(int client_width, int client_height) {
    SpringBack result;
    if (client_width <= kMainOuterWidth - 1)
        result.outer_width = kMainOuterWidth;
    if (client_height <= kMainOuterHeight - 1)
        result.outer_height = kMainOuterHeight;
    return result;
}

MainLayout LayOut(int client_width, int client_height) {
    const int w = client_width;
    const int h = client_height;
    const int half = DivideRounded(h, 2);
    MainLayout layout = kCreationLayout;

    layout.chat.height = half + 35;
    layout.chat.width = w - 10;

    layout.send.top = half + 45;
    layout.send.height = half - 123;
    layout.send.width = w - 10;

    const int entry_top = h - 70;
    layout.name_box.top = entry_top;
    layout.address_box.top = entry_top;
    layout.nick_box.top = entry_top;
    layout.picker.top = entry_top;
    layout.picker.left = w - 270;

    layout.send_button.left = w - 47;
    layout.send_button.top = entry_top;

    // Each button takes a fifth of the extra width; the gaps between them stay 10 pixels wide.
    const int button_width = 130 + DivideRounded(w - kMainOuterWidth, kQuickButtonCount);
    for (int i = 0; i < kQuickButtonCount; ++i) {
        Rect& button = layout.quick_buttons[i];
        if (i > 0)
            button.left = 5 + 10 * i + i * button_width;
        button.top = h - 43;
        button.width = button_width;
    }

    layout.splitter.top = layout.send.top - 6;
    layout.splitter.width = layout.send.width - 3;
    layout.splitter_lowest = h - 140;
    return layout;
}

MainLayout DragSplitter(const MainLayout& layout, int requested_top) {
    const int top = std::clamp(requested_top, 0, std::max(0, layout.splitter_lowest));
    const int moved = top - layout.splitter.top;
    MainLayout result = layout;
    result.splitter.top = top;
    // The bar may go above the chat pane's own top; the pane then just vanishes.
    result.chat.height = std::max(0, layout.chat.height + moved);
    result.send.top = layout.send.top + moved;
    result.send.height = std::max(0, layout.send.height - moved);
    return result;
}

WindowLayout RememberLayout(const MainLayout& layout, const OuterRect& outer) {
    WindowLayout remembered;
    remembered.main_height = outer.height;
    remembered.main_width = outer.width;
    remembered.chat_height = layout.chat.height;
    remembered.chat_width = layout.chat.width;
    remembered.send_top = layout.send.top;
    remembered.send_width = layout.send.width;
    remembered.send_button_left = layout.send_button.left;
    remembered.send_button_top = layout.send_button.top;
    remembered.picker_left = layout.picker.left;
    remembered.picker_top = layout.picker.top;
    remembered.main_top = outer.top;
    remembered.main_left = outer.left;
    return remembered;
}
