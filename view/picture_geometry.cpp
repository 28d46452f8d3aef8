// Sizes of a shown picture: HIMETRIC to pixels, and the window fitted to the picture and screen.
#include "view/picture_geometry.h"

#include <cmath>

namespace {

constexpr double kHimetricPerInch = 2540.0;

// Computed in double, so himetric times dpi cannot overflow int; lround rounds halves away from
// zero. Example: 1000 HIMETRIC at 96 dpi is 96000 / 2540 = 37.795, so 38 pixels; 2540 (one inch)
// gives exactly 96.
int Rounded(int32_t himetric, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(himetric) * dpi / kHimetricPerInch));
}

}  // namespace

PixelSize PicturePixels(int32_t himetric_width, int32_t himetric_height, int dpi_x, int dpi_y) {
    return {Rounded(himetric_width, dpi_x), Rounded(himetric_height, dpi_y)};
}

// Left and top never change. Example: window 400x300 with client 384x241 has a 16x59 frame, so a
// 640x480 picture needs 656x539. If 900 were wanted on a 768-high screen with top 100, height
// becomes 668.
WindowBox FitWindowToPicture(const WindowBox& window, PixelSize client, PixelSize picture,
                             PixelSize screen) {
    WindowBox fitted = window;
    fitted.width = window.width - client.width + picture.width;
    fitted.height = window.height - client.height + picture.height;
    if (fitted.height > screen.height) fitted.height = screen.height - window.top;
    if (fitted.width > screen.width) fitted.width = screen.width - window.left;
    return fitted;
}
