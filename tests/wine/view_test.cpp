// The picture viewer's real exe under Wine: a JPEG and a GIF of 640 x 480 shown at their size
// with their title, the File menu's dialog, and the empty start.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

constexpr char kStartTitle[] = "Quibbly Photo View 1.1.02";
constexpr char kPictureTitle[] = "Quibbly Photo Viewer - ";
constexpr DWORD kWaitMs = 15000;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
// JPEG blurs colours a little; the four quadrants differ by far more than this.
constexpr int kColourTolerance = 48;
constexpr int kOpenFileNameEdit = 0x47C;
constexpr int kOpenFilterList = 0x470;

// A picture of tests/wine/data as a user would type it: a full path without "..".
std::string DataFile(const std::string& name) {
    const std::string path = wine_support::BuiltProgram(std::string(QB_WINE_DATA) + "/" + name);
    char full[MAX_PATH] = "";
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : path;
}

// One sample in the middle of each quadrant of the generated pictures.
struct Sample {
    const char* name;
    int x, y;
    COLORREF colour;
};
constexpr Sample kSamples[] = {
    {"red top left", 160, 120, RGB(255, 0, 0)},
    {"green top right", 480, 120, RGB(0, 192, 0)},
    {"blue bottom left", 160, 360, RGB(0, 0, 255)},
    {"yellow bottom right", 480, 360, RGB(255, 255, 0)},
    {"last pixel is still the picture", 639, 479, RGB(255, 255, 0)},
};

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= kColourTolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= kColourTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= kColourTolerance;
}

// The colour shown at a point of the window's client area, read from the screen.
COLORREF ScreenColour(HWND window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(window, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("view.exe").c_str(),
                              (folder_ / "view.exe").c_str(), FALSE));
        for (const char* name : {"quadrants.jpg", "quadrants.gif"}) {
            ASSERT_TRUE(CopyFileA(DataFile(name).c_str(), (folder_ / name).c_str(), FALSE))
                << DataFile(name);
        }
    }

    HWND Start(const std::string& arguments, const std::string& title) {
        if (!viewer_.Start(folder_ / "view.exe", arguments, folder_.path())) return nullptr;
        return driver::WaitWindow(title, kWaitMs, viewer_.pid());
    }

    // Client size, then each quadrant's colour on screen, the window kept above the windows
    // of suites running beside this one.
    void ExpectPictureShown(HWND window, const std::string& screenshot) {
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right - client.left, kPictureWidth);
        EXPECT_EQ(client.bottom - client.top, kPictureHeight);
        const std::string shot = wine_support::ScreenshotPath(screenshot);
        if (!shot.empty()) driver::SaveScreenshot(window, shot);
        for (const Sample& sample : kSamples) {
            SCOPED_TRACE(sample.name);
            COLORREF seen = CLR_INVALID;
            const bool matched = driver::WaitUntil(
                [&] {
                    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    seen = ScreenColour(window, sample.x, sample.y);
                    return Near(seen, sample.colour);
                },
                kWaitMs);
            EXPECT_TRUE(matched) << std::hex << "seen 0x" << seen << ", expected 0x"
                                 << sample.colour;
        }
    }

    wine_support::TempFolder folder_;
    driver::Process viewer_;
};

TEST_F(ViewTest, JpegArgumentIsShownAtItsSize) {
    HWND window = Start("quadrants.jpg", std::string(kPictureTitle) + "quadrants.jpg");
    ASSERT_NE(window, nullptr);
    ExpectPictureShown(window, "view-jpeg.png");
}

TEST_F(ViewTest, QuotedGifPathIsShownAtItsSize) {
    const std::string path = folder_ / "quadrants.gif";
    HWND window = Start("\"" + path + "\"", std::string(kPictureTitle) + path);
    ASSERT_NE(window, nullptr);
    ExpectPictureShown(window, "view-gif.png");
}

TEST_F(ViewTest, EmptyStartOpensAPictureThroughTheFileMenuAndExits) {
    HWND window = Start("", kStartTitle);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(driver::ChooseMenu(window, {"&File", "&Open a Picture"}));
    HWND dialog = driver::WaitMessageBox(viewer_.pid(), kWaitMs, "Open a Picture");
    ASSERT_NE(dialog, nullptr);
    const auto filters = driver::Items(driver::FindChildById(dialog, kOpenFilterList));
    ASSERT_TRUE(filters);
    ASSERT_FALSE(filters->empty());
    EXPECT_EQ(filters->front(), "Supported Files Types(*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf)");
    EXPECT_EQ(filters->back(), "Windows Metafiles (*.wmf)");
    const std::string path = folder_ / "quadrants.gif";
    HWND name_box = driver::FindChildById(dialog, kOpenFileNameEdit);
    ASSERT_TRUE(driver::SetText(name_box, path));
    // Under Wine a clicked Open button leaves the dialog open; Enter in the name box opens.
    ASSERT_TRUE(driver::SendKeys(name_box, "{ENTER}", driver::Delivery::kPost));

    HWND shown = driver::WaitWindow(std::string(kPictureTitle) + path, kWaitMs, viewer_.pid());
    ASSERT_EQ(shown, window);
    ExpectPictureShown(window, "view-menu.png");

    ASSERT_TRUE(driver::ChooseMenu(window, {"&File", "E&xit"}));
    EXPECT_EQ(viewer_.WaitExit(kWaitMs), 0u);
}

TEST_F(ViewTest, UndecodableFileLeavesTheEmptyWindow) {
    ASSERT_TRUE(wine_support::WriteFileBytes(folder_ / "broken.jpg", "not a picture"));
    HWND window = Start("broken.jpg", kStartTitle);
    ASSERT_NE(window, nullptr);
    // The picture would have been tried 100 ms after the start.
    EXPECT_FALSE(driver::WaitUntil(
        [&] { return driver::GetText(window).value_or("") != kStartTitle; }, 1500));
    EXPECT_TRUE(viewer_.Running());
}

}  // namespace
