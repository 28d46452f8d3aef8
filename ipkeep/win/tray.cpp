// Minimising to the notification area, the tray icon's pictures and its clicks.
#include "common/win/message_box.h"
#include "ipkeep/texts.h"
#include "ipkeep/win/ids.h"
#include "ipkeep/win/main_window.h"

using namespace ipkeep;

namespace {

// Loads the icon from this module's resources at exactly size by size pixels. The result is null
// when the resource cannot be loaded.
HICON LoadIconOfSize(HINSTANCE instance, const char* name, int size) {
    return static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, size, size, 0));
}

// Of the tray's mouse messages, only a left button release and a right button press are told
// apart. Every other message, such as a move, is kOther.
TrayMouse MouseOf(LPARAM mouse_message) {
    switch (mouse_message) {
        case WM_LBUTTONUP:
            return TrayMouse::kLeftButtonUp;
        case WM_RBUTTONDOWN:
            return TrayMouse::kRightButtonDown;
        default:
            return TrayMouse::kOther;
    }
}

}  // namespace

// The program icon is loaded at both 16 and 32 pixels. The idle and updating pictures are loaded
// only at 16 pixels, for the tray.
void MainWindow::LoadIcons() {
    program_icon_ = LoadIconOfSize(instance_, MAKEINTRESOURCEA(IDI_PROGRAM), 16);
    program_icon_large_ = LoadIconOfSize(instance_, MAKEINTRESOURCEA(IDI_PROGRAM), 32);
    idle_icon_ = LoadIconOfSize(instance_, IDI_IDLE_NAME, 16);
    updating_icon_ = LoadIconOfSize(instance_, IDI_UPDATING_NAME, 16);
}

// The window is hidden first, and then tray_state_ decides what the tray shows.
void MainWindow::OnMinimised() {
    ShowWindow(window_, SW_HIDE);
    ShowTray(tray_state_.Minimise());
}

void MainWindow::Restore() {
    ShowWindow(window_, SW_RESTORE);
    SetForegroundWindow(window_);
    ShowTray(tray_state_.Restore());
}

void MainWindow::ShowTrayPicture(TrayPicture picture) {
    ShowTray(tray_state_.PictureChanged(picture));
}

void MainWindow::ShowTray(TrayShown shown) {
    switch (shown) {
        case TrayShown::kNone:
            tray_.Remove();
            return;
        case TrayShown::kProgramIcon:
            tray_.Add(window_, kTrayMessage, program_icon_, std::string(kTrayTip));
            return;
        case TrayShown::kIdleIcon:
            tray_.SetIcon(idle_icon_);
            return;
        case TrayShown::kUpdatingIcon:
            tray_.SetIcon(updating_icon_);
            return;
    }
}

// A right-button action asks before closing. Answering No leaves the window hidden, with the icon
// still in the tray.
void MainWindow::OnTrayIcon(LPARAM mouse_message) {
    switch (TrayState::ActionFor(MouseOf(mouse_message))) {
        case TrayAction::kRestore:
            Restore();
            break;
        case TrayAction::kAskToClose:
            if (AskYesNo(window_, std::string(kCloseQuestion), std::string(kCloseQuestionCaption)))
                Close();
            break;
        case TrayAction::kNone:
            break;
    }
}
