// The picture viewer's window: the File menu, the start timer, and the picture painted at its
// natural size on white.
#include "view/win/viewer_window.h"

#include "common/win/file_dialogs.h"
#include "common/win/menu_items.h"
#include "view/texts.h"
#include "view/viewer_rules.h"
#include "view/win/ids.h"

namespace {

constexpr char kWindowClass[] = "QuibblyPhotoView";
// Where the empty window opens; a picture then sizes it.
constexpr int kInitialLeft = 100;
constexpr int kInitialTop = 100;
constexpr int kInitialWidth = 400;
constexpr int kInitialHeight = 300;
// The delay between showing the empty window and loading the command-line picture, and the
// resolution asked of the multimedia timer.
constexpr UINT kStartDelayMs = 100;
constexpr UINT kTimerResolutionMs = 10;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A client rectangle starts at 0,0, so right and bottom are already its width and height.
PixelSize ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

}  // namespace

// The menu is built first so it can be passed to CreateWnd. The argument is kept for OnStartTimer,
// which runs only after the window is on screen.
bool ViewerWindow::Create(const std::string& argument, int show) {
    argument_ = argument;

    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuText(file, kOpenPictureId, kOpenPictureItem);
    AppendMenuText(file, kExitId, kExitItem);
    AppendSubmenu(menu, file, kFileMenu);

    // No background brush: WM_PAINT fills the whole client area itself.
    const WndClass window_class{kWindowClass, LoadIconA(nullptr, IDI_APPLICATION), IDC_ARROW};
    EndProgramWithWindow();
    if (!CreateWnd(instance_, window_class, std::string(kViewerStartTitle),
                   {0, WS_OVERLAPPEDWINDOW, kInitialLeft, kInitialTop, kInitialWidth,
                    kInitialHeight, nullptr, menu}))
        return false;
    // The empty window is shown and painted first. The timer is attached only when there is an
    // argument, so a plain start never receives kStartTimerMessage.
    ShowWindow(window_, show);
    UpdateWindow(window_);
    if (!argument_.empty()) {
        start_timer_.Attach(window_, kStartTimerMessage, 0);
        start_timer_.Start(kStartDelayMs, kTimerResolutionMs, false);
    }
    return true;
}

LRESULT ViewerWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return 0;
        case kStartTimerMessage:
            OnStartTimer();
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // WM_PAINT fills the whole client area itself.
            return 1;
        // The timer is stopped so no start message arrives after destruction, and the picture's
        // interface is released while OLE is still running.
        case WM_DESTROY:
            start_timer_.Stop();
            picture_.Release();
            return 0;
        default:
            return DefWindowProcA(window_, message, wparam, lparam);
    }
}

void ViewerWindow::OnCommand(UINT id) {
    if (id == kOpenPictureId) {
        OpenPicture();
    } else if (id == kExitId) {
        DestroyWindow(window_);
    }
}

// Stopping first keeps the timer one-shot, so the command-line picture is loaded exactly once.
void ViewerWindow::OnStartTimer() {
    start_timer_.Stop();
    ShowPicture(argument_);
}

// A cancelled dialog leaves the current picture. Otherwise the old picture is dropped and the
// window repainted first, so a file that fails to load leaves a white window.
void ViewerWindow::OpenPicture() {
    const std::string filters = PictureFilterList();
    const std::optional<std::string> chosen =
        ChooseFileToOpen(window_, std::string(kPictureDialogTitle), filters.c_str(), {});
    if (!chosen) return;
    picture_.Release();
    InvalidateRect(window_, nullptr, FALSE);
    ShowPicture(*chosen);
}

// Load releases any previous picture before reading, so a failure returns with no picture and an
// unchanged window and title. On success, 2540x2540 HIMETRIC at 96 dpi gives 96x96 pixels, and the
// window is resized around that.
void ViewerWindow::ShowPicture(const std::string& path) {
    if (!picture_.Load(path)) return;
    HDC screen = GetDC(window_);
    picture_size_ = PicturePixels(picture_.himetric_width(), picture_.himetric_height(),
                                  GetDeviceCaps(screen, LOGPIXELSX),
                                  GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(window_, screen);

    RECT outer{};
    GetWindowRect(window_, &outer);
    const WindowBox now{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
    const WindowBox fitted =
        FitWindowToPicture(now, ClientSize(window_), picture_size_,
                           {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    MoveWindow(window_, fitted.left, fitted.top, fitted.width, fitted.height, TRUE);
    SetWindowTextA(window_, PictureTitle(path).c_str());
    InvalidateRect(window_, nullptr, FALSE);
}

// The background is never erased, so this fill paints every pixel. The picture is then drawn at
// its pixel size from the top-left corner, and any client area beyond it stays white.
void ViewerWindow::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    const PixelSize client = ClientSize(window_);
    HBRUSH white = CreateSolidBrush(kWhite);
    HGDIOBJ old_brush = SelectObject(dc, white);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With no pen the rectangle leaves out its right and bottom edges: one more covers them.
    Rectangle(dc, 0, 0, client.width + 1, client.height + 1);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    // The old brush is selected back first, because a brush still selected into the DC cannot be
    // deleted.
    DeleteObject(white);
    picture_.Render(dc, picture_size_);
    EndPaint(window_, &paint);
}
