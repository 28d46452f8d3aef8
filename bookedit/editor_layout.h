// The editor window's geometry rules: the fixed width, the least height and where the rows go
// when the height changes; and the keyboard ring through the address boxes.
#pragma once

#include <optional>

inline constexpr int kEditorWidth = 365;
inline constexpr int kEditorHeight = 385;

// What one size change does, from the client area's height measured once at its start.
struct EditorResize {
    int outer_width = kEditorWidth;     // always set back: the width cannot change
    std::optional<int> outer_height;    // set only when the client area got too low
    int list_height = 0;
    int host_name_top = 0;
    int address_row_top = 0;            // the four quad boxes and the nickname box
    int button_row_top = 0;

    bool operator==(const EditorResize&) const = default;
};
EditorResize ResizeForClientHeight(int client_height);

// The boxes of the address row, in the order of the keyboard ring.
enum class AddressRowBox { kQuad1, kQuad2, kQuad3, kQuad4, kNickname };

enum class NavigationKey { kTab, kEnter, kRight, kLeft, kOther };

// The box a released key moves the focus to: Tab, Enter and Right go to the next box and Left
// to the previous one, round the ring Quad 1 -> 4 -> Nickname -> Quad 1. Nothing for other keys.
std::optional<AddressRowBox> NextAddressBox(AddressRowBox from, NavigationKey key);
