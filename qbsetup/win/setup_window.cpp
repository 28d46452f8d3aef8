// The installer's window: the progress area, the folder field, Browse and Begin Install. It
// carries out the install steps' operations with real controls, files and resources.
#include "qbsetup/win/setup_window.h"

#include <richedit.h>
#include <shlobj.h>

#include "common/files.h"
#include "common/win/controls.h"
#include "common/win/file_dialogs.h"
#include "common/win/message_box.h"
#include "common/win/start_program.h"
#include "common/win/window_helpers.h"
#include "qbsetup/texts.h"
#include "qbsetup/win/ids.h"

namespace {

// The class registered for the installer's window; WinMain finds a running copy by kWindowTitle,
// not by this class.
constexpr char kWindowClass[] = "QuibblySetup";
// Window size passed to CreateWnd; the controls reach x 382 (292 + 90) and y 403 (382 + 21), and
// must still fit once the caption and borders are taken off.
constexpr int kWidth = 400;
constexpr int kHeight = 440;
// With no thick frame and no maximise box, the window cannot be resized, so the fixed control
// layout stays in place.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr COLORREF kProgressBackground = RGB(251, 250, 221);
// 1 << 20 = 1,048,576 characters, sent with EM_EXLIMITTEXT.
constexpr LPARAM kProgressLimit = 1 << 20;
// WS_TABSTOP lets Tab reach both buttons, together with the folder field.
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kLabelStyle = SS_LEFT | SS_CENTERIMAGE;

// Created in this order, which is also the tab order. The progress area fills the top; the
// folder and the two commands sit below it.
constexpr ControlSpec kControls[] = {
    {kProgressId, RICHEDIT_CLASSA, "", 12, 6, 370, 320,
     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE, 0, {}},
    {kFolderId, "EDIT", kDefaultFolder, 12, 332, 150, 21, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
     0, MAX_PATH, {}},
    {kFolderLabelId, "STATIC", kFolderLabel, 168, 332, 220, 21, kLabelStyle, 0, 0, {}},
    {kBrowseLabelId, "STATIC", kBrowseLabel, 12, 357, 270, 21, kLabelStyle, 0, 0, {}},
    {kBrowseId, "BUTTON", kBrowseButton, 292, 357, 90, 21, kButtonStyle, 0, 0, {}},
    {kInstallLabelId, "STATIC", kInstallLabel, 12, 382, 270, 21, kLabelStyle, 0, 0, {}},
    {kInstallId, "BUTTON", kInstallButton, 292, 382, 90, 21, kButtonStyle, 0, 0, {}},
};

// The system's own words for an error, without the line break it ends with.
std::string ErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // When FormatMessage has no text for the code, it returns 0, and the result is only the
    // suffix, for example " (error 1234)".
    std::string reason = length && text ? std::string(text, length) : std::string();
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, which must be released
    // with LocalFree.
    if (text) LocalFree(text);
    // Strips trailing CR, LF, spaces and periods, so "Access is denied.\r\n" becomes "Access is
    // denied" and then "Access is denied (error 5)".
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason + " (error " + std::to_string(code) + ")";
}

// Every disk operation below reports through this, so each failure reason ends with the numeric
// code.
StepOutcome Outcome(bool done) {
    // Read at once: the next call may replace the thread's last error.
    return done ? StepOutcome::Done() : StepOutcome::Failed(ErrorText(GetLastError()));
}

// Returns empty when the shell cannot report the folder; DesktopFolders then leaves that folder
// out.
std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

}  // namespace

SetupWindow::SetupWindow(HINSTANCE instance) : instance_(instance) {}

// Destroys a window still open when WinMain's scope ends, for example when CreateWnd succeeded but
// CreateControls failed.
SetupWindow::~SetupWindow() {
    if (window_) DestroyWindow(window_);
}

bool SetupWindow::Create(int show) {
    // The progress area is a rich edit of version 2.
    if (!LoadLibraryA("riched20.dll")) return false;
    const WndClass window_class{kWindowClass, LoadIconA(instance_, "QBSETUP_ICON"), IDC_ARROW,
                                FaceBrush()};
    EndProgramWithWindow();
    if (!CreateWnd(instance_, window_class, std::string(kWindowTitle),
                   {0, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight}) ||
        !CreateControls())
        return false;
    ShowWindow(window_, show);
    UpdateWindow(window_);
    return true;
}

bool SetupWindow::CreateControls() {
    if (!CreateControlTable(window_, kControls, nullptr)) return false;
    progress_ = GetDlgItem(window_, kProgressId);
    folder_ = GetDlgItem(window_, kFolderId);
    SendMessageA(progress_, EM_SETBKGNDCOLOR, 0, kProgressBackground);
    // Past the rich edit's default 32 K a long folder path repeated on every line would be cut.
    SendMessageA(progress_, EM_EXLIMITTEXT, 0, kProgressLimit);
    // AppendProgress leaves the caret at the end, which is why the two messages that follow move
    // it back to the start.
    AppendProgress(kInstructions);
    // The instructions are read from their top.
    SendMessageA(progress_, EM_SETSEL, 0, 0);
    SendMessageA(progress_, EM_SCROLLCARET, 0, 0);
    return true;
}

LRESULT SetupWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            // Only button clicks are acted on; other WM_COMMAND notifications, such as those from
            // the folder field, are swallowed with 0.
            if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
            return 0;
        // WM_CLOSE is not passed to DefWindowProc, whose default would destroy the window at once,
        // even in the middle of an install.
        case WM_CLOSE:
            OnClose();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

void SetupWindow::OnCommand(int id) {
    // busy_ refuses a nested command while Browse or BeginInstall is running, because their
    // dialogs and pauses pump messages.
    if (busy_ || (id != kBrowseId && id != kInstallId)) return;
    SetBusy(true);
    bool finished = false;
    if (id == kBrowseId) {
        Browse(WindowText(folder_), *this);
    } else {
        // kNotStarted and kNoFolder leave finished false, so the window stays open for another
        // try.
        finished = BeginInstall(WindowText(folder_), *this) == InstallEnd::kFinished;
    }
    SetBusy(false);
    // Runs only after the steps have returned and busy_ is cleared: a close asked for during the
    // install is carried out now, and a finished install ends the installer.
    if ((finished || close_requested_) && window_) DestroyWindow(window_);
}

void SetupWindow::OnClose() {
    // The install's pauses let messages through; the window must outlive the steps.
    if (busy_) {
        close_requested_ = true;
        return;
    }
    DestroyWindow(window_);
}

void SetupWindow::SetBusy(bool busy) {
    busy_ = busy;
    if (!window_) return;
    // Both command buttons are disabled while busy; the folder field stays enabled.
    EnableWindow(GetDlgItem(window_, kBrowseId), !busy);
    EnableWindow(GetDlgItem(window_, kInstallId), !busy);
}

bool SetupWindow::IsFile(const std::string& path) { return files::IsFile(path); }

bool SetupWindow::IsFolder(const std::string& path) { return files::IsFolder(path); }

StepOutcome SetupWindow::MakeFolder(const std::string& path) {
    // CreateDirectoryA makes a single level; a missing parent fails with the system's reason for
    // it.
    return Outcome(CreateDirectoryA(path.c_str(), nullptr) != FALSE);
}

StepOutcome SetupWindow::WriteResource(std::string_view resource, const std::string& path) {
    const std::string name(resource);
    HRSRC found = FindResourceA(nullptr, name.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // A missing or unloadable resource goes through Outcome(false), so the reason is whatever the
    // failed resource call left in the last error.
    if (!data) return Outcome(false);
    const DWORD size = SizeofResource(nullptr, found);
    // The resource is copied whole by its size, so zero bytes inside it are kept.
    return Outcome(files::Write(path, std::string(static_cast<const char*>(data), size)));
}

StepOutcome SetupWindow::CopyFile(const std::string& from, const std::string& to) {
    return Outcome(files::Copy(from, to));
}

std::vector<std::string> SetupWindow::DesktopFolders() {
    std::vector<std::string> folders;
    // Common desktop first, then the user's own, which is the order WriteShortcut tries them in.
    for (int csidl : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY}) {
        std::string folder = ShellFolder(csidl);
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    return folders;
}

bool SetupWindow::Ask(std::string_view question, std::string_view title) {
    return AskYesNo(window_, std::string(question), std::string(title));
}

void SetupWindow::Report(std::string_view text, std::string_view title) {
    ShowReport(window_, std::string(text), std::string(title));
}

std::optional<std::string> SetupWindow::ChooseFolder(const std::string& folder) {
    // The leading :: reaches the free dialog function rather than this member of the same name.
    return ::ChooseFolder(window_, std::string(kBrowseTitle), folder);
}

void SetupWindow::SetFolderText(const std::string& text) { SetWindowTextA(folder_, text.c_str()); }

void SetupWindow::ClearProgress() { SetWindowTextA(progress_, ""); }

void SetupWindow::AppendProgress(std::string_view text) {
    const std::string copy(text);
    const LRESULT end = GetWindowTextLengthA(progress_);
    SendMessageA(progress_, EM_SETSEL, end, end);
    // The copy gives EM_REPLACESEL a zero-terminated string, which a string_view does not promise;
    // replacing an empty selection at the end appends the text without touching earlier content.
    SendMessageA(progress_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(copy.c_str()));
    SendMessageA(progress_, EM_SCROLLCARET, 0, 0);
    // The install runs on this thread: show each line as it comes.
    UpdateWindow(progress_);
}

// Messages are handled during the wait, which is why OnCommand and OnClose track busy_.
void SetupWindow::Pause(uint32_t ms) { PumpingSleep(ms); }

void SetupWindow::StartProgram(const std::string& path) {
    ::StartProgram(QuotedCommandLine(path));
}
