// The wave recorder's window: alerts box, folder and file-name fields, four buttons and the
// status bar. It shows what the recorder tells it and hands the buttons to the recorder.
#include "voicerec/win/recorder_window.h"

#include <commctrl.h>

#include "common/win/controls.h"
#include "common/win/file_dialogs.h"
#include "common/win/sound.h"
#include "voicerec/texts.h"
#include "voicerec/win/ids.h"

namespace {

// Builds the recorder's window and controls from a fixed table, owns the Recorder and the platform
// pieces it drives, and turns button clicks and the close box into Recorder calls. Create must run
// first: it makes the Recorder, then the window and controls, and starts the Recorder only after
// the window is shown. Closing during a recording happens in two steps: OnClose asks the Recorder
// to stop and sets a flag, and the RecWav click destroys the window once RecWav returns.
constexpr char kWindowClass[] = "QuibblyWaveRecorder";
constexpr int kLeft = 250;
constexpr int kTop = 150;
constexpr int kWidth = 245;
constexpr int kHeight = 300;
// Without a sizing frame or maximize box, the fixed control layout is never resized.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Used for both the text background and the brush, so the box's text cells and its empty area
// match.
constexpr COLORREF kAlertsBackground = RGB(0, 255, 255);
constexpr DWORD kFieldStyle = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;

// Created in this order, which is also the tab order.
constexpr ControlSpec kControls[] = {
    {kAlertsId, "EDIT", "", 10, 10, 220, 150,
     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE, 0, {}},
    {kFolderId, "EDIT", kDefaultFolder, 10, 170, 220, 20, kFieldStyle, 0, 0, kFolderTip},
    {kFileNameId, "EDIT", kDefaultFileName, 10, 195, 220, 20, kFieldStyle, 0, 0, kFileNameTip},
    {kRecWavId, "BUTTON", kRecWavButton, 10, 225, 50, 20, kButtonStyle, 0, 0, kRecWavTip},
    {kEndRecId, "BUTTON", kEndRecButton, 68, 225, 50, 20, kButtonStyle, 0, 0, kEndRecTip},
    {kPlayId, "BUTTON", kPlayButton, 123, 225, 50, 20, kButtonStyle, 0, 0, kPlayTip},
    {kStopId, "BUTTON", kStopButton, 178, 225, 50, 20, kButtonStyle, 0, 0, kStopWaveTip},
};

}  // namespace

RecorderWindow::RecorderWindow(HINSTANCE instance) : instance_(instance) {}

RecorderWindow::~RecorderWindow() {
    // The window and its children go first, so no WM_CTLCOLORSTATIC can hand out the brush after
    // it is deleted.
    if (window_) DestroyWindow(window_);
    if (alerts_brush_) DeleteObject(alerts_brush_);
}

bool RecorderWindow::Create(const std::string& program_folder) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    // The Recorder keeps references to this view, mci_ and clock_; recorder_ is declared after
    // them, so it is destroyed first.
    recorder_ = std::make_unique<Recorder>(*this, mci_, clock_, program_folder);

    const WndClass window_class{kWindowClass, LoadIconA(nullptr, IDI_APPLICATION), IDC_ARROW,
                                FaceBrush()};
    EndProgramWithWindow();
    if (!CreateWnd(instance_, window_class, std::string(kRecorderTitle),
                   {0, kWindowStyle, kLeft, kTop, kWidth, kHeight}) ||
        !CreateControls())
        return false;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    // Started last, so the alerts box and status bar it writes to already exist.
    recorder_->Start();
    return true;
}

bool RecorderWindow::CreateControls() {
    alerts_brush_ = CreateSolidBrush(kAlertsBackground);
    // One tooltip window serves both the table's controls and the status bar.
    HWND tooltip = CreateTooltipControl(window_);
    if (!CreateControlTable(window_, kControls, tooltip)) return false;
    // Until this assignment alerts_ is null, so the alerts box gets default colors.
    alerts_ = GetDlgItem(window_, kAlertsId);
    status_bar_ = CreateStatusBar(window_, kStatusBarId, tooltip, kStatusTip);
    if (!status_bar_) return false;
    return true;
}

LRESULT RecorderWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            // Only clicks reach OnCommand; other notifications, such as those from the edit
            // fields, are swallowed with 0.
            if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
            return 0;
        case WM_CTLCOLORSTATIC:
            // A read-only edit asks as a static does.
            if (reinterpret_cast<HWND>(lparam) == alerts_) {
                HDC dc = reinterpret_cast<HDC>(wparam);
                SetBkColor(dc, kAlertsBackground);
                return reinterpret_cast<LRESULT>(alerts_brush_);
            }
            break;
        case WM_CLOSE:
            // Handled here, since DefWindowProcA would destroy the window at once.
            OnClose();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

void RecorderWindow::OnCommand(int id) {
    switch (id) {
        case kRecWavId:
            // RecWav returns only after the recording ends, possibly because OnClose requested a
            // stop.
            recorder_->RecWav();
            // The window was closed during the recording: it ends now that the file is saved.
            if (close_after_recording_ && window_) DestroyWindow(window_);
            break;
        case kEndRecId:
            recorder_->EndRec();
            break;
        case kPlayId:
            recorder_->Play();
            break;
        case kStopId:
            recorder_->Stop();
            break;
        default:
            break;
    }
}

void RecorderWindow::OnClose() {
    if (recorder_->recording()) {
        // The recording loop runs further down this thread's stack: let it end and save first.
        close_after_recording_ = true;
        recorder_->RequestStop();
        return;
    }
    DestroyWindow(window_);
}

void RecorderWindow::AppendAlert(std::string_view text) {
    std::string whole = WindowText(alerts_);
    whole += text;
    whole += "\r\n";
    SetWindowTextA(alerts_, whole.c_str());
    // Scrolling down by the full line count brings the newest line into view.
    SendMessageA(alerts_, EM_LINESCROLL, 0, SendMessageA(alerts_, EM_GETLINECOUNT, 0, 0));
}

void RecorderWindow::ShowStatus(std::string_view text) {
    // Copied because a string_view need not end in a NUL, and SB_SETTEXTA reads up to one.
    const std::string copy(text);
    SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

// The global Beep, not this override, which would call itself.
void RecorderWindow::Beep(uint32_t frequency, uint32_t ms) { ::Beep(frequency, ms); }

std::string RecorderWindow::FolderText() { return WindowText(GetDlgItem(window_, kFolderId)); }

std::string RecorderWindow::FileNameText() {
    return WindowText(GetDlgItem(window_, kFileNameId));
}

void RecorderWindow::SetFolderText(const std::string& text) {
    SetWindowTextA(GetDlgItem(window_, kFolderId), text.c_str());
}

std::optional<std::string> RecorderWindow::ChooseWaveFile(const std::string& folder) {
    return ChooseFileToOpen(window_, std::string(kBrowserTitle), kWaveFilters, folder);
}

void RecorderWindow::PlayWave(const std::string& path) { PlayWaveFile(path); }

void RecorderWindow::PlaySilence() { PlayWaveResource(kNullWaveResource); }
