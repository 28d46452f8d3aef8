// The picture viewer's rules: pixel sizes, the window fitted to picture and screen, its title,
// the file dialog's filters and the picture argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/picture_geometry.h"
#include "view/viewer_rules.h"

namespace {

TEST(ViewTest, PicturePixelsRoundHimetricAtTheScreenResolution) {
    struct Case {
        const char* name;
        int32_t width, height;
        int dpi_x, dpi_y;
        PixelSize expected;
    };
    // In the last case the width uses dpi_x and the height uses dpi_y: 2540 at 96 gives 96, and
    // 2540 at 120 gives 120.
    const Case cases[] = {
        // 640 x 480 pixels at 96 dpi is 16933.33 x 12700 HIMETRIC; the loader keeps 16933.
        {"640x480 at 96 dpi", 16933, 12700, 96, 96, {640, 480}},
        {"rounds half up", 1270, 3810, 1, 1, {1, 2}},
        {"rounds down below a half", 1269, 0, 1, 96, {0, 0}},
        {"each axis its own resolution", 2540, 2540, 96, 120, {96, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PicturePixels(c.width, c.height, c.dpi_x, c.dpi_y), c.expected);
    }
}

// WindowBox is x, y, width, height. The frame is the window minus its client area (400x300 minus
// 392x254 = 8x46). The new size is the picture plus that frame, 640x480 + 8x46 = 648x526. The size
// is then capped so the window ends at the screen's right and bottom edges: from x 100 on a
// 1024-wide screen, the width is at most 924.
TEST(ViewTest, WindowFitsThePictureAndEndsAtTheScreenEdge) {
    struct Case {
        const char* name;
        WindowBox window;
        PixelSize client, picture, screen;
        WindowBox expected;
    };
    // In the last case 1016x722 plus the 8x46 frame is exactly 1024x768 at 0,0. A window that ends
    // on the screen edge is kept, not shrunk.
    const Case cases[] = {
        {"client becomes the picture's size", {100, 100, 400, 300}, {392, 254}, {640, 480},
         {1024, 768}, {100, 100, 648, 526}},
        {"too wide ends at the right edge", {100, 50, 400, 300}, {392, 254}, {2000, 480},
         {1024, 768}, {100, 50, 924, 526}},
        {"too tall ends at the bottom edge", {10, 200, 400, 300}, {392, 254}, {640, 900},
         {1024, 768}, {10, 200, 648, 568}},
        {"exactly the screen's size stays", {0, 0, 108, 146}, {100, 100}, {1016, 722},
         {1024, 768}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitWindowToPicture(c.window, c.client, c.picture, c.screen), c.expected);
    }
}

// The title is a fixed prefix followed by the path exactly as given, with its case, spaces and
// separators unchanged.
TEST(ViewTest, TitleNamesThePathAsPassed) {
    EXPECT_EQ(PictureTitle("C:\\DOWNLOAD\\My Pic.JPG"),
              "Quibbly Photo Viewer - C:\\DOWNLOAD\\My Pic.JPG");
    EXPECT_EQ(PictureTitle("default.jpg"), "Quibbly Photo Viewer - default.jpg");
}

// The list is alternating display names and patterns, each ended by a NUL, with one more NUL after
// the last pair, which is the form a common file dialog reads.
TEST(ViewTest, FilterListPairsNamesWithPatterns) {
    const std::string list = PictureFilterList();
    ASSERT_GE(list.size(), 2u);
    // The final two bytes must both be NUL: the last pattern's terminator and the list's own.
    EXPECT_EQ(list.substr(list.size() - 2), std::string("\0\0", 2));
    std::vector<std::string> parts;
    // The loop stops before the final NUL so it adds no empty part. For example, "a\0b\0\0" (size
    // 5) gives "a" (at 0..1) and "b" (at 2..3), then at = 4 ends the loop.
    for (size_t at = 0; at < list.size() - 1;) {
        const size_t end = list.find('\0', at);
        parts.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    // The first pair offers all six patterns at once; the rest give one type each, in the same
    // order as that combined pattern.
    const std::vector<std::string> expected = {
        "Supported Files Types(*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf)",
        "*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf",
        "Bitmaps(*.bmp)", "*.bmp",
        "GIF Files (*.gif)", "*.gif",
        "JPEG Files(*.jpg)", "*.jpg",
        "Icons (*.ico)", "*.ico",
        "Enhanced Metafiles(*.emf)", "*.emf",
        "Windows Metafiles (*.wmf)", "*.wmf",
    };
    EXPECT_EQ(parts, expected);
}

// The command line starts with the program, quoted or not. The argument is the remainder with
// leading blanks skipped and an enclosing pair of quotes removed. Unquoted spaces stay in the
// path, a quote that never closes runs to the end, and blanks alone give an empty string.
TEST(ViewTest, PictureArgumentIsTheUnquotedPath) {
    struct Case {
        const char* name;
        const char* command_line;
        const char* expected;
    };
    const Case cases[] = {
        {"none", "\"C:\\Q\\view.exe\"", ""},
        {"only blanks", "\"C:\\Q\\view.exe\"   ", ""},
        {"plain name", "view.exe default.jpg", "default.jpg"},
        {"quoted full path with spaces", "\"C:\\Q\\view.exe\" \"C:\\DOWNLOAD\\my pic.jpg\"",
         "C:\\DOWNLOAD\\my pic.jpg"},
        {"unquoted path with a space", "view.exe C:\\a b.gif", "C:\\a b.gif"},
        {"quote never closed", "view.exe \"C:\\pic.bmp", "C:\\pic.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureArgument(c.command_line), c.expected);
    }
}

}  // namespace
