// Geometry of the messenger's main window: creation rectangles, the layout on every resize, the
// spring-back to the smallest size and the splitter drag, all in pixels and free of any window.
#pragma once

#include <array>
#include <optional>

#include "messenger/settings.h"

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

inline constexpr int kQuickButtonCount = 5;

// Every laid-out control of the main window, in client coordinates.
struct MainLayout {
    Rect chat;
    Rect splitter;
    Rect send;
    Rect name_box;
    Rect address_box;
    Rect nick_box;
    Rect picker;
    Rect send_button;
    std::array<Rect, kQuickButtonCount> quick_buttons;
    int splitter_lowest = 0;  // the lowest top the splitter may be dragged to

    bool operator==(const MainLayout&) const = default;
};

// The creation size is also the smallest one.
inline constexpr int kMainLeft = 180;
inline constexpr int kMainTop = 100;
inline constexpr int kMainOuterWidth = 700;
inline constexpr int kMainOuterHeight = 430;

// Where the controls stand when created, before the first layout pass replaces them.
inline constexpr MainLayout kCreationLayout = {
    .chat = {5, 5, 680, 230},
    .splitter = {5, 238, 678, 4},
    .send = {5, 240, 680, 63},
    .name_box = {5, 310, 130, 20},
    .address_box = {145, 310, 130, 20},
    .nick_box = {283, 310, 130, 20},
    .picker = {420, 310, 215, 20},
    .send_button = {645, 310, 40, 20},
    .quick_buttons = {{{5, 335, 130, 20},
                       {142, 335, 130, 20},
                       {279, 335, 130, 20},
                       {416, 335, 130, 20},
                       {553, 335, 130, 20}}},
    .splitter_lowest = 0,
};

// Text limits of the entry row.
inline constexpr int kNameBoxLimit = 13;
inline constexpr int kAddressBoxLimit = 30;
inline constexpr int kNickBoxLimit = 13;

// The outer size a resize must spring back to: a value only for a side that became too small
// (client width 699 or less, client height 429 or less), the other side keeps its size.
struct SpringBack {
    std::optional<int> outer_width;
    std::optional<int> outer_height;

    bool operator==(const SpringBack&) const = default;
};
SpringBack SpringBackSize(int client_width, int client_height);

// The layout of the controls for a client area of `client_width` x `client_height`.
MainLayout LayOut(int client_width, int client_height);

// The layout after the user dragged the splitter to `requested_top`: the bar stays between the
// top of the client area and its lowest position, the chat pane above grows or shrinks with it
// and the send pane below moves and changes its height by the same amount.
MainLayout DragSplitter(const MainLayout& layout, int requested_top);

// The main window's outer rectangle on screen, as the settings file remembers it.
struct OuterRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Lines 1-12 of the settings file for a laid-out window.
WindowLayout RememberLayout(const MainLayout& layout, const OuterRect& outer);
