// The splash window shown while the messenger starts: two lines of white text.
#include "messenger/win/splash.h"

#include <string>

#include "messenger/window_texts.h"

namespace {

constexpr char kSplashClass[] = "QuibblySplash";
constexpr int kSplashWidth = 300;
constexpr int kSplashHeight = 140;

void DrawLine(HDC dc, int x, int y, std::string_view text, COLORREF background) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

SplashWindow::~SplashWindow() {
    if (window_)
        DestroyWindow(window_);
}

bool SplashWindow::Create() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kSplashClass;
    RegisterClassA(&wc);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2;
    window_ =
        CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSplashClass, "", WS_POPUP, left, top,
                        kSplashWidth, kSplashHeight, nullptr, nullptr, instance_, nullptr);
    return window_ != nullptr;
}

void SplashWindow::Show() {
    if (!window_)
        return;
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

void SplashWindow::Hide() {
    if (window_ && IsWindowVisible(window_))
        ShowWindow(window_, SW_HIDE);
}

LRESULT CALLBACK SplashWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wparam, lparam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawLine(dc, 28, 45, kSplashLoading, RGB(255, 0, 0));
    DrawLine(dc, 28, 75, kSplashSecondLine, RGB(0, 0, 0));
    EndPaint(window, &paint);
    return 0;
}
