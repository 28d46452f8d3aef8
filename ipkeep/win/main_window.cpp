// The updater's window: creation from a table, the window procedure and the display routines.
#include "ipkeep/win/main_window.h"

#include <commctrl.h>
// richedit.h needs windows.h before it.
#include <richedit.h>

#include "common/win/controls.h"
#include "common/win/message_box.h"
#include "ipkeep/texts.h"
#include "ipkeep/win/ids.h"
#include "ipkeep/window_placement.h"

using namespace ipkeep;

namespace {

constexpr char kWindowClass[] = "IpKeepMain";
// This class exists only once Create has loaded kRichEditLibrary, so the table's first row cannot
// be created before that load.
constexpr char kRichEditClass[] = "RichEdit20A";
constexpr char kRichEditLibrary[] = "RICHED20.DLL";
// A fixed frame with a minimise box and no maximise box: the window is not resizable.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr COLORREF kDataWindowColour = RGB(0, 255, 255);

// ES_READONLY keeps the user from typing into the log. AppendLog lifts it briefly for each
// insertion.
constexpr DWORD kDataWindowStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                   ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
constexpr DWORD kBoxStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheckBoxStyle = WS_TABSTOP | BS_CHECKBOX;  // ticked by the core, not by a click
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;

// Every row gets zero for the two fields between style and tooltip. The tooltip is empty unless
// one is passed.
constexpr ControlSpec ControlRow(int id, std::string_view class_name, std::string_view text, int left,
                           int top, int width, int height, DWORD style,
                           std::string_view tooltip = {}) {
    return {id, class_name, text, left, top, width, height, style, 0, 0, tooltip};
}

// Created in this order, which is also the tab order.
constexpr ControlSpec kControls[] = {
    ControlRow(kDataWindowId, kRichEditClass, "", 10, 10, 220, 125, kDataWindowStyle),
    ControlRow(kHostNameBoxId, "EDIT", "", 10, 145, 220, 20, kBoxStyle, kHostNameTip),
    ControlRow(kUserNameBoxId, "EDIT", "", 10, 170, 220, 20, kBoxStyle, kUserNameTip),
    // What is typed is hidden: the box holds the account's password.
    ControlRow(kPasswordBoxId, "EDIT", "", 10, 195, 220, 20, kBoxStyle | ES_PASSWORD, kPasswordTip),
    ControlRow(kProviderBoxId, "EDIT", "", 10, 220, 220, 20, kBoxStyle, kProviderTip),
    ControlRow(kWanAddressBoxId, "EDIT", "", 10, 245, 220, 20, kBoxStyle, kWanAddressTip),
    ControlRow(kDynDnsBoxId, "BUTTON", kDynDnsCaption, 55, 265, 65, 20, kCheckBoxStyle, kDynDnsTip),
    ControlRow(kNoIpBoxId, "BUTTON", kNoIpCaption, 135, 265, 50, 20, kCheckBoxStyle, kNoIpTip),
    // Nothing drawn; it only reports clicks.
    ControlRow(kDebugSwitchId, "STATIC", "", 210, 265, 20, 20, SS_NOTIFY),
    ControlRow(kRunButtonId, "BUTTON", kRunCaption, 10, 290, 35, 20, kButtonStyle, kRunTip),
    ControlRow(kForceButtonId, "BUTTON", kForceCaption, 50, 290, 35, 20, kButtonStyle, kForceTip),
    ControlRow(kGetIpButtonId, "BUTTON", kGetIpCaption, 90, 290, 35, 20, kButtonStyle, kGetIpTip),
    ControlRow(kClearButtonId, "BUTTON", kClearCaption, 130, 290, 60, 20, kButtonStyle, kClearTip),
    ControlRow(kStopButtonId, "BUTTON", kStopCaption, 195, 290, 35, 20, kButtonStyle, kStopTip),
};

// Maps each edit control's id to the core's box. OnCommand scans it on every EN_CHANGE, and an id
// not listed reports nothing.
struct BoxOfControl {
    int id;
    UpdaterBox box;
};
constexpr BoxOfControl kBoxes[] = {
    {kHostNameBoxId, UpdaterBox::kHostName},     {kUserNameBoxId, UpdaterBox::kUserName},
    {kPasswordBoxId, UpdaterBox::kPassword},     {kProviderBoxId, UpdaterBox::kProvider},
    {kWanAddressBoxId, UpdaterBox::kWanAddress},
};

struct ButtonOfControl {
    int id;
    UpdaterButton button;
};
// Button ids to the core's buttons, scanned in the same way on BN_CLICKED. The provider check
// boxes are handled before this scan and are not in it.
constexpr ButtonOfControl kButtons[] = {
    {kRunButtonId, UpdaterButton::kRun},     {kForceButtonId, UpdaterButton::kForce},
    {kGetIpButtonId, UpdaterButton::kGetIp}, {kClearButtonId, UpdaterButton::kClear},
    {kStopButtonId, UpdaterButton::kStop},
};

std::string Text(std::string_view text) {
    return std::string(text);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, MainWindowEvents& events)
    : instance_(instance), events_(events) {}

// Icons that LoadIcons did not obtain stay null and are skipped.
MainWindow::~MainWindow() {
    tray_.Remove();
    if (window_)
        DestroyWindow(window_);
    for (HICON icon : {program_icon_, program_icon_large_, idle_icon_, updating_icon_}) {
        if (icon)
            DestroyIcon(icon);
    }
}

// The order matters. Common controls are initialised before the status bar and tooltips exist, and
// the rich edit library is loaded before the table. The icons are loaded before the class that
// takes the large program icon. A failed load, window or control table returns false.
bool MainWindow::Create() {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    if (!LoadLibraryA(kRichEditLibrary))
        return false;
    LoadIcons();

    const WindowOrigin origin =
        UpdaterWindowOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EndProgramWithWindow();
    if (!CreateWnd(instance_, {kWindowClass, program_icon_large_, IDC_ARROW, FaceBrush()},
                   Text(kWindowTitle),
                   {WS_EX_TOPMOST, kWindowStyle, origin.left, origin.top, kWindowWidth,
                    kWindowHeight}) ||
        !CreateControls())
        return false;
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(program_icon_));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(program_icon_large_));
    // From here, view changes posted from either thread arrive as kViewMessage to this window and
    // run on the window thread in OnMessage.
    posted_.Attach(window_, kViewMessage);
    ShowWindow(window_, SW_SHOWNORMAL);
    // Applied again after showing, so the window stays above others as WS_EX_TOPMOST asks.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(window_);
    return true;
}

// The tooltip control comes first because both the table rows and the status bar register their
// tips with it. The data window's handle is only found by id after the table has created it.
bool MainWindow::CreateControls() {
    tooltip_ = CreateTooltipControl(window_);
    if (!CreateControlTable(window_, kControls, tooltip_))
        return false;
    data_window_ = GetDlgItem(window_, kDataWindowId);
    SendMessageA(data_window_, EM_SETBKGNDCOLOR, 0, kDataWindowColour);
    status_bar_ = CreateStatusBar(window_, kStatusBarId, tooltip_, kStatusBarTip);
    if (!status_bar_)
        return false;
    return true;
}

// Each handled message returns 0 without DefWindowProcA. WM_CLOSE in particular goes to Close, so
// the default destroy never skips the save.
LRESULT MainWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(wparam, lparam);
            return 0;
        // A minimise goes to the tray. Any other size change is passed to the status bar so that
        // it lays itself out along the bottom again.
        case WM_SIZE:
            if (wparam == SIZE_MINIMIZED)
                OnMinimised();
            else if (status_bar_)
                SendMessageA(status_bar_, WM_SIZE, 0, 0);
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_DESTROY:
            tray_.Remove();
            return 0;
        case kTrayMessage:
            OnTrayIcon(lparam);
            return 0;
        case kViewMessage:
            posted_.RunPending();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

// A zero lparam means the command did not come from a control, such as a menu or accelerator, so
// it is ignored.
void MainWindow::OnCommand(WPARAM wparam, LPARAM lparam) {
    if (lparam == 0)
        return;
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    // While showing_ is set, the change is the core's own text arriving through SetBoxText, and
    // reporting it back would echo it as a user edit.
    if (code == EN_CHANGE) {
        if (showing_)
            return;
        for (const BoxOfControl& box : kBoxes) {
            if (box.id == id)
                events_.OnBoxEdited(box.box, WindowText(reinterpret_cast<HWND>(lparam)));
        }
        return;
    }
    // A quick second click on the switch arrives as a double click; it is a second toggle.
    if (id == kDebugSwitchId && (code == STN_CLICKED || code == STN_DBLCLK)) {
        events_.OnDebugSwitch();
        return;
    }
    // The provider boxes have BS_CHECKBOX, so a click does not tick them. It only reports the
    // wish, and the core ticks through ShowProviderTick.
    if (code != BN_CLICKED)
        return;
    if (id == kDynDnsBoxId) {
        events_.OnProviderBox(ProviderTick::kDynDns);
    } else if (id == kNoIpBoxId) {
        events_.OnProviderBox(ProviderTick::kNoIp);
    }
    for (const ButtonOfControl& button : kButtons) {
        if (button.id == id)
            events_.OnButton(button.button);
    }
}

// OnClose runs while the window and its boxes still exist. closed_ is set before it, so a second
// WM_CLOSE during that call returns at once.
void MainWindow::Close() {
    // A close arriving while a question or box of ours is open must not save twice.
    if (closed_)
        return;
    closed_ = true;
    events_.OnClose();
    tray_.Remove();
    DestroyWindow(window_);
}

void MainWindow::AppendLog(const std::string& text) {
    // At the caret, which stays at the end unless the user has put it elsewhere. Some rich edit
    // versions refuse a replacement in a read-only control, so it is writable for the moment.
    SendMessageA(data_window_, EM_SETREADONLY, FALSE, 0);
    SendMessageA(data_window_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(data_window_, EM_SETREADONLY, TRUE, 0);
    // Brings the caret, and so the newest line when it is at the end, into view.
    SendMessageA(data_window_, EM_SCROLLCARET, 0, 0);
}

void MainWindow::ClearLog() {
    SetWindowTextA(data_window_, "");
}

void MainWindow::ShowStatus(const std::string& text) {
    SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// SetDlgItemTextA makes the edit send EN_CHANGE synchronously inside this call. With showing_ true
// for that moment, OnCommand drops it.
void MainWindow::SetBoxText(int id, const std::string& text) {
    showing_ = true;
    SetDlgItemTextA(window_, id, text.c_str());
    showing_ = false;
}

void MainWindow::ShowAccount(const AccountFields& account) {
    SetBoxText(kHostNameBoxId, account.host_name);
    SetBoxText(kUserNameBoxId, account.user_name);
    SetBoxText(kPasswordBoxId, account.password);
    SetBoxText(kProviderBoxId, account.provider);
}

void MainWindow::ShowWanAddress(const std::string& text) {
    SetBoxText(kWanAddressBoxId, text);
}

// Both boxes are set on every call, so at most one is ticked, and kNone unticks both.
void MainWindow::ShowProviderTick(ProviderTick tick) {
    CheckDlgButton(window_, kDynDnsBoxId,
                   tick == ProviderTick::kDynDns ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window_, kNoIpBoxId, tick == ProviderTick::kNoIp ? BST_CHECKED : BST_UNCHECKED);
}

void MainWindow::ShowMessage(const std::string& text) {
    // Owned by the window: a box without an owner would open behind a window kept on top.
    ShowReport(window_, text, Text(kMessageCaption));
}
