// A notification-area icon that reports mouse events to its window.
#include "common/win/tray_icon.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr UINT kTrayIconId = 1;
}

bool TrayIcon::Add(HWND window, UINT callback_message, HICON icon, const std::string& tip) {
    // The oldest structure size is the one every shell version accepts, and it holds 64 tip bytes.
    data_.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data_.hWnd = window;
    data_.uID = kTrayIconId;
    data_.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data_.uCallbackMessage = callback_message;
    data_.hIcon = icon;
    const size_t length = std::min(tip.size(), size_t{63});
    std::memcpy(data_.szTip, tip.data(), length);
    data_.szTip[length] = '\0';
    if (shown_)
        return Shell_NotifyIconA(NIM_MODIFY, &data_) != FALSE;
    shown_ = Shell_NotifyIconA(NIM_ADD, &data_) != FALSE;
    return shown_;
}

void TrayIcon::SetIcon(HICON icon) {
    data_.hIcon = icon;
    if (!shown_)
        return;
    data_.uFlags = NIF_ICON;
    Shell_NotifyIconA(NIM_MODIFY, &data_);
    data_.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
}

void TrayIcon::Remove() {
    if (!shown_)
        return;
    Shell_NotifyIconA(NIM_DELETE, &data_);
    shown_ = false;
}
