// Where the updater's window opens and how big it is.
#pragma once

inline constexpr int kWindowWidth = 245;  // outer size; the window cannot be resized
inline constexpr int kWindowHeight = 365;
// The window's corner sits where a window of this size would be centred on the screen.
inline constexpr int kCentringWidth = 480;
inline constexpr int kCentringHeight = 320;

struct WindowOrigin {
    int left = 0;
    int top = 0;

    bool operator==(const WindowOrigin&) const = default;
};

// The top-left corner of the window on a screen of this size.
WindowOrigin UpdaterWindowOrigin(int screen_width, int screen_height);
