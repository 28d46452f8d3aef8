// The away-text window and the hotkeys window: hidden at start-up, hidden again when closed.
#include "messenger/win/side_windows.h"

#include <richedit.h>

#include "common/win/controls.h"
#include "messenger/win/ids.h"
#include "messenger/win/main_window_events.h"
#include "messenger/window_texts.h"

namespace {

constexpr char kAwayClass[] = "QuibblyAway";
constexpr char kHotkeysClass[] = "QuibblyHotKeys";
// A caption and a close box, nothing to minimise or maximise.
constexpr DWORD kSideWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// ES_NOHIDESEL keeps the selection shown while the control lacks focus. ES_AUTOVSCROLL scrolls as
// typing passes the bottom, and ES_WANTRETURN lets Enter add a line.
constexpr DWORD kRichEditStyle =
    WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL;

// Positions and sizes are in client pixels. The editor ends at y 215, so the buttons at y 220 sit
// just below it, 80 pixels apart.
constexpr ControlSpec kAwayControls[] = {
    {kAwayEditorId, kRichEditClass, "", 10, 10, 370, 205, kRichEditStyle, 0, 0, kAwayEditorTip},
    {kAwayUseId, "BUTTON", kAwayUseCaption, 80, 220, 40, 20, BS_PUSHBUTTON, 0, 0, kAwayUseTip},
    {kAwayCancelId, "BUTTON", kAwayCancelCaption, 160, 220, 40, 20, BS_PUSHBUTTON, 0, 0,
     kAwayCancelTip},
    {kAwayClearId, "BUTTON", kAwayClearCaption, 240, 220, 40, 20, BS_PUSHBUTTON, 0, 0,
     kAwayClearTip},
};

// Read-only and without a tip; Create passes no tooltip control for it.
constexpr ControlSpec kHotkeysText = {
    kHotkeysTextId, kRichEditClass, "", 5, 5, 200, 565, kRichEditStyle | ES_READONLY, 0, 0, {}};

constexpr COLORREF kHotkeysBackground = RGB(0, 255, 255);

}  // namespace

AwayWindow::AwayWindow(HINSTANCE instance, MainWindowEvents& events)
    : instance_(instance), events_(events) {}

// The tooltip control is made on the away window itself and shared by its four controls.
bool AwayWindow::Create(HWND) {
    if (!CreateWnd(instance_, {kAwayClass, nullptr, IDC_ARROW, FaceBrush()},
                   std::string(kAwayWindowTitle), {0, kSideWindowStyle, 170, 240, 400, 270}))
        return false;
    HWND tooltip = CreateTooltipControl(window_);
    for (const ControlSpec& control_spec : kAwayControls)
        CreateControl(window_, control_spec, tooltip);
    editor_ = GetDlgItem(window_, kAwayEditorId);
    // Success rests on the editor alone, which Text and SetText use; a button that fails to appear
    // does not fail Create.
    return editor_ != nullptr;
}

void AwayWindow::Show() {
    // SetForegroundWindow brings the window in front of the main window when the user asks for it.
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
}

void AwayWindow::Hide() {
    ShowWindow(window_, SW_HIDE);
}

std::string AwayWindow::Text() const {
    return WindowText(editor_);
}

void AwayWindow::SetText(const std::string& text) {
    SetWindowTextA(editor_, text.c_str());
}

// Any id other than the three buttons is ignored.
void AwayWindow::OnCommand(int id) {
    switch (id) {
        case kAwayUseId:
            events_.OnAwayUse();
            break;
        case kAwayCancelId:
            events_.OnAwayCancel();
            break;
        case kAwayClearId:
            events_.OnAwayClear();
            break;
        default:
            break;
    }
}

LRESULT AwayWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        // Closing only hides the window, so it and the editor's text are kept for the next Show;
        // DefWindowProcA would destroy them.
        case WM_CLOSE:
            Hide();
            return 0;
        case WM_COMMAND:
            // Only button clicks are handled; other notifications, such as the editor's own, fall
            // through to DefWindowProcA.
            if (HIWORD(wparam) == BN_CLICKED) {
                OnCommand(LOWORD(wparam));
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

bool HotkeysWindow::Create() {
    if (!CreateWnd(instance_, {kHotkeysClass, nullptr, IDC_ARROW, FaceBrush()},
                   std::string(kHotkeysWindowTitle), {0, kSideWindowStyle, 170, 120, 215, 600}))
        return false;
    text_ = CreateControl(window_, kHotkeysText, nullptr);
    if (!text_)
        return false;
    // A wparam of 0 tells the rich edit control to use the colour in lparam instead of the system
    // colour.
    SendMessageA(text_, EM_SETBKGNDCOLOR, 0, kHotkeysBackground);
    // The last argument TRUE makes the control redraw with the stock system font at once.
    SendMessageA(text_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), TRUE);
    return true;
}

void HotkeysWindow::Show(const std::string& text) {
    // Replaces the whole content. Unlike the away window, this one is not brought to the
    // foreground.
    SetWindowTextA(text_, text.c_str());
    ShowWindow(window_, SW_SHOWNORMAL);
}

LRESULT HotkeysWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    // As with the away window, closing hides the window, so it can be shown again without being
    // created anew.
    if (message == WM_CLOSE) {
        ShowWindow(window_, SW_HIDE);
        return 0;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}
