// Showing, minimising and restoring the main window, its icons and the tray icon.
#include <string>

#include "messenger/win/ids.h"
#include "messenger/win/main_window.h"
#include "messenger/window_texts.h"

using namespace quibbly;

namespace {

constexpr int kIconCount = 4;

HICON LoadNumberedIcon(HINSTANCE instance, int number, int size) {
    // Icon resources are looked up by name, so number 3 loads "ico_qbly_3" at the requested size.
    const std::string name = "ico_qbly_" + std::to_string(number);
    return static_cast<HICON>(LoadImageA(instance, name.c_str(), IMAGE_ICON, size, size, 0));
}

}  // namespace

void MainWindow::ShowMainWindow() {
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    FocusSendWindow();
}

void MainWindow::Minimise() {
    // Minimising to the tray hides the window, which leaves no taskbar button, and adds a tray
    // icon with the current small icon.
    if (minimise_to_tray_) {
        ShowWindow(window_, SW_HIDE);
        tray_.Add(window_, kTrayMessage, small_icon_, std::string(kTrayTip));
    } else {
        ShowWindow(window_, SW_SHOWMINIMIZED);
    }
    FocusSendWindow();
}

void MainWindow::Restore() {
    if (minimise_to_tray_) {
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        // The tray icon is removed once the window is back; without the tray mode none was added.
        tray_.Remove();
    } else {
        ShowWindow(window_, SW_SHOWNORMAL);
    }
    FocusSendWindow();
}

void MainWindow::OnTrayIcon(LPARAM mouse_message) {
    switch (mouse_message) {
        // A left click brings the window back as Restore does in tray mode; a right button press
        // is passed on as a close request.
        case WM_LBUTTONUP:
            ShowWindow(window_, SW_SHOW);
            SetForegroundWindow(window_);
            tray_.Remove();
            FocusSendWindow();
            break;
        case WM_RBUTTONDOWN:
            events_.OnTrayClose();
            break;
        default:
            break;
    }
}

void MainWindow::SetIconNumber(int number) {
    // Numbers outside 1 to 4 are ignored, and the current icons stay.
    if (number < 1 || number > kIconCount)
        return;
    HICON small_icon = LoadNumberedIcon(instance_, number, 16);
    HICON large_icon = LoadNumberedIcon(instance_, number, 32);
    // Both sizes must load or neither is used; a lone icon that loaded is destroyed so its handle
    // does not leak.
    if (!small_icon || !large_icon) {
        if (small_icon)
            DestroyIcon(small_icon);
        if (large_icon)
            DestroyIcon(large_icon);
        return;
    }
    icon_number_ = number;
    // The window and the tray get the new icons before the old ones are destroyed, so neither is
    // left with a destroyed handle.
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
    tray_.SetIcon(small_icon);
    if (small_icon_)
        DestroyIcon(small_icon_);
    if (large_icon_)
        DestroyIcon(large_icon_);
    small_icon_ = small_icon;
    large_icon_ = large_icon;
}

// Sets the tray icon again from the kept small icon without loading anything.
void MainWindow::RefreshTrayIcon() {
    tray_.SetIcon(small_icon_);
}

void MainWindow::RemoveTrayIcon() {
    tray_.Remove();
}
