// The splash window shown while the messenger starts: two lines of white text.
#include "messenger/win/splash.h"

#include <string>

#include "messenger/window_texts.h"

namespace {

constexpr char kSplashClass[] = "QuibblySplash";
constexpr int kSplashWidth = 300;
constexpr int kSplashHeight = 140;

// OPAQUE fills each character cell with `background`, so every line shows as text on a band of
// that colour.
void DrawLine(HDC dc, int x, int y, std::string_view text, COLORREF background) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

bool SplashWindow::Create() {
    const WndClass window_class{kSplashClass, nullptr, IDC_WAIT,
                                static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))};
    // Centred on the primary screen: on a screen 1920 pixels wide the left edge is (1920 - 300) /
    // 2 = 810.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2;
    // WS_POPUP gives no caption or border, WS_EX_TOPMOST keeps it above other windows, and
    // WS_EX_TOOLWINDOW keeps it off the taskbar.
    return CreateWnd(instance_, window_class, "",
                     {WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP, left, top, kSplashWidth,
                      kSplashHeight});
}

void SplashWindow::Show() {
    if (!window_)
        return;
    // SW_SHOWNOACTIVATE leaves focus where it was, and UpdateWindow paints it at once rather than
    // waiting for the message loop.
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

void SplashWindow::Hide() {
    if (window_ && IsWindowVisible(window_))
        ShowWindow(window_, SW_HIDE);
}

LRESULT SplashWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    // Only painting is handled here; the class's black brush fills the background.
    if (message != WM_PAINT)
        return DefWindowProcA(window_, message, wparam, lparam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    // The first line stands on a red band; the second uses black, the same colour as the
    // background.
    DrawLine(dc, 28, 45, kSplashLoading, RGB(255, 0, 0));
    DrawLine(dc, 28, 75, kSplashSecondLine, RGB(0, 0, 0));
    EndPaint(window_, &paint);
    return 0;
}
