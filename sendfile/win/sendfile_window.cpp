// The file transfer tool's window: controls from a table, the window procedure, drops.
#include "sendfile/win/sendfile_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include "common/win/controls.h"
#include "sendfile/texts.h"
#include "sendfile/win/ids.h"

namespace {

constexpr char kWindowClass[] = "QuibblySendfile";
constexpr char kIconName[] = "SENDFILE";
// Fixed size, no sizing border and no maximize box; always on top.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// The window's starting position and outer size in screen pixels; without a sizing border the size
// stays fixed.
constexpr int kWindowLeft = 450;
constexpr int kWindowTop = 150;
constexpr int kWindowWidth = 245;
constexpr int kWindowHeight = 300;
// Used both for the text cells (SetBkColor) and for the brush that paints the rest of the log, so
// the two match.
constexpr COLORREF kLogBackground = RGB(0, 255, 255);
// A drop-down list's height is that of its open list; the closed box keeps its 20 pixels.
constexpr int kListDropHeight = 150;

// A read-only multiline edit; with ES_AUTOHSCROLL its lines do not wrap, so the horizontal scroll
// bar reaches long lines.
constexpr DWORD kLogStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                            ES_AUTOVSCROLL | ES_AUTOHSCROLL;
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;
// SS_NOTIFY lets the static see the mouse, which its tooltip needs.
constexpr DWORD kRateStyle = SS_NOTIFY;

// The Recv button runs from x 10 to 45, Send from 50 to 85, the rate and its label fill 90 to 155,
// and DPath and Abort end at 230, so the row spans the same 10-to-230 width as the log and boxes
// above it.
constexpr ControlSpec kControls[] = {
    {kLogId, "EDIT", "", 10, 10, 220, 150, kLogStyle, 0, 0, {}},
    {kAddressListId, "COMBOBOX", "", 10, 170, 220, kListDropHeight,
     WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, kAddressListTip},
    {kFolderBoxId, "EDIT", kDefaultReceiveFolder, 10, 195, 220, 20,
     WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 0, kFolderBoxTip},
    {kRecvButtonId, "BUTTON", kRecvCaption, 10, 225, 35, 20, kButtonStyle, 0, 0, kRecvTip},
    {kSendButtonId, "BUTTON", kSendCaption, 50, 225, 35, 20, kButtonStyle, 0, 0, kSendTip},
    {kRateId, "STATIC", "", 90, 225, 40, 20, kRateStyle, 0, 0, kRateTip},
    {kRateLabelId, "STATIC", kBpsCaption, 130, 225, 25, 20, 0, 0, 0, {}},
    {kDPathButtonId, "BUTTON", kDPathCaption, 155, 225, 35, 20, kButtonStyle, 0, 0, kDPathTip},
    {kAbortButtonId, "BUTTON", kAbortCaption, 195, 225, 35, 20, kButtonStyle, 0, 0, kAbortTip},
};

}  // namespace

SendfileWindow::SendfileWindow(HINSTANCE instance, SendfileWindowEvents& events)
    : instance_(instance), events_(events) {}

SendfileWindow::~SendfileWindow() {
    // The close box already destroys the window in OnMessage, so IsWindow keeps this from
    // destroying it a second time.
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
    if (log_brush_)
        DeleteObject(log_brush_);
}

bool SendfileWindow::Create() {
    // Registers the classes of the status bar and tooltip, which the controls created below need.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    // The brush is made before any control exists, so the colour messages sent while controls are
    // created already find it; the destructor frees it, even when Create fails.
    log_brush_ = CreateSolidBrush(kLogBackground);

    const WndClass window_class{kWindowClass, LoadIconA(instance_, kIconName), IDC_ARROW,
                                FaceBrush()};
    EndProgramWithWindow();
    if (!CreateWnd(instance_, window_class, std::string(kSendfileTitle),
                   {WS_EX_TOPMOST, kWindowStyle, kWindowLeft, kWindowTop, kWindowWidth,
                    kWindowHeight}) ||
        !CreateControls())
        return false;
    // UpdateWindow paints at once instead of waiting for the message loop's first WM_PAINT.
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return true;
}

bool SendfileWindow::CreateControls() {
    // Made first because the control table and the status bar register their tips with it.
    tooltip_ = CreateTooltipControl(window_);
    if (!CreateControlTable(window_, kControls, tooltip_))
        return false;
    // The table creates controls by id only, so their handles are looked up here by the ids from
    // ids.h.
    log_ = GetDlgItem(window_, kLogId);
    address_list_ = GetDlgItem(window_, kAddressListId);
    folder_box_ = GetDlgItem(window_, kFolderBoxId);
    recv_ = GetDlgItem(window_, kRecvButtonId);
    send_ = GetDlgItem(window_, kSendButtonId);
    rate_ = GetDlgItem(window_, kRateId);
    dpath_ = GetDlgItem(window_, kDPathButtonId);
    // The log of a long session outgrows the edit's default limit of 32 KB.
    SendMessageA(log_, EM_SETLIMITTEXT, 0, 0);
    status_bar_ = CreateStatusBar(window_, kStatusBarId, tooltip_, kSendfileStatusTip);
    if (!status_bar_)
        return false;
    return true;
}

LRESULT SendfileWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(wparam);
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wparam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            // Only the log gets the custom colour; every other control is handed to the default
            // procedure.
            return OnControlColour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam),
                                   message, wparam, lparam);
        // Posted by WakeWindowThread, possibly from the engine's thread; handling it here runs the
        // delivery on the window thread.
        case kReportsMessage:
            events_.OnReports();
            return 0;
        case WM_CLOSE:
            // The core hears of the close while the window and its controls still exist; returning
            // 0 keeps DefWindowProcA from destroying the window again.
            events_.OnClose();
            DestroyWindow(window_);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

void SendfileWindow::OnCommand(WPARAM wparam) {
    // For example, a click on Send arrives as id 105 with BN_CLICKED and reaches OnSend.
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    if (code == BN_CLICKED) {
        switch (id) {
            case kRecvButtonId:
                events_.OnRecv();
                return;
            case kSendButtonId:
                events_.OnSend();
                return;
            case kDPathButtonId:
                events_.OnDPath();
                return;
            case kAbortButtonId:
                events_.OnAbort();
                return;
            default:
                break;
        }
    }
    if (id == kAddressListId && code == CBN_SELCHANGE) {
        const LRESULT index = SendMessageA(address_list_, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL returns -1 when nothing is selected, and that case is not reported.
        if (index >= 0)
            events_.OnPickerChanged(static_cast<size_t>(index));
    } else if (id == kFolderBoxId && code == EN_CHANGE) {
        // EN_CHANGE also follows SetFolderText, so the core hears about its own changes too.
        events_.OnFolderChanged(WindowText(folder_box_));
    }
}

void SendfileWindow::OnDropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of dropped files rather than a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // With a null buffer DragQueryFileA returns the length without the terminating null, so
        // the buffer gets one more byte and the resize drops it again: "C:\a.txt" gives 8, a
        // 9-byte buffer, then 8 characters.
        std::string path(length + 1, '\0');
        DragQueryFileA(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(path);
    }
    // The shell's drop data is let go before the uploads, which may take a while.
    DragFinish(drop);
    events_.OnDrop(paths);
}

LRESULT SendfileWindow::OnControlColour(HDC dc, HWND control, UINT message, WPARAM wparam,
                                        LPARAM lparam) {
    // A read-only edit asks as a static does.
    if (control != log_)
        return DefWindowProcA(window_, message, wparam, lparam);
    SetBkColor(dc, kLogBackground);
    return reinterpret_cast<LRESULT>(log_brush_);
}

void SendfileWindow::AppendLog(const std::string& text) {
    // The CR LF is added to every call, so each call starts a new line.
    const std::string line = text + "\r\n";
    const int end = GetWindowTextLengthA(log_);
    // An empty selection at the end makes EM_REPLACESEL append the text without resending the
    // whole log.
    SendMessageA(log_, EM_SETSEL, end, end);
    SendMessageA(log_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(log_, EM_SCROLLCARET, 0, 0);
    // Each appended line gives keyboard focus back to the main window.
    FocusWindow();
}

void SendfileWindow::SetStatus(const std::string& text) {
    // Part 0 is the status bar's only text.
    SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void SendfileWindow::SetRate(const std::string& text) {
    SetWindowTextA(rate_, text.c_str());
}

void SendfileWindow::ApplyControlStates(const ControlStates& states) {
    // Only these five controls change; Abort and the log keep their present state.
    EnableWindow(recv_, states.recv);
    EnableWindow(send_, states.send);
    EnableWindow(dpath_, states.dpath);
    EnableWindow(folder_box_, states.folder_box);
    EnableWindow(address_list_, states.address_list);
}

void SendfileWindow::ShowAddressList(const std::vector<std::string>& entries,
                                     std::optional<size_t> selection) {
    SendMessageA(address_list_, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries)
        SendMessageA(address_list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // Converting -1 clears the selection; a selection of 2 selects the third entry.
    const WPARAM index = selection ? static_cast<WPARAM>(*selection) : static_cast<WPARAM>(-1);
    SendMessageA(address_list_, CB_SETCURSEL, index, 0);
}

std::string SendfileWindow::FolderText() const {
    return WindowText(folder_box_);
}

void SendfileWindow::SetFolderText(const std::string& text) {
    SetWindowTextA(folder_box_, text.c_str());
}

void SendfileWindow::PutOnTop() {
    // SWP_NOMOVE and SWP_NOSIZE leave position and size alone, so only the z-order changes.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void SendfileWindow::FocusWindow() {
    SetFocus(window_);
}

void SendfileWindow::AcceptDroppedFiles() {
    DragAcceptFiles(window_, TRUE);
}
