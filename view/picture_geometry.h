// Sizes of a shown picture: HIMETRIC to pixels, and the window fitted to the picture and screen.
#pragma once

#include <cstdint>

struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

// HIMETRIC units (hundredths of a millimetre) at the screen's pixels per inch, rounded.
PixelSize PicturePixels(int32_t himetric_width, int32_t himetric_height, int dpi_x, int dpi_y);

struct WindowBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowBox&) const = default;
};

// The window moved to show `picture` in a client area of exactly its size: the frame (window
// minus client) stays, and a window that would leave the screen ends at its right or bottom
// edge, cutting the picture there.
WindowBox FitWindowToPicture(const WindowBox& window, PixelSize client, PixelSize picture,
                             PixelSize screen);
