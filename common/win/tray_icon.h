// A notification-area icon that reports mouse events to its window.
#pragma once

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <string>

class TrayIcon {
  public:
    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { Remove(); }

    // Adds the icon; its mouse events arrive at `window` as `callback_message` with the mouse
    // message in lParam. Adding while shown only updates icon and tip.
    bool Add(HWND window, UINT callback_message, HICON icon, const std::string& tip);
    // Changes the picture of a shown icon.
    void SetIcon(HICON icon);
    // Removes the icon if it is shown.
    void Remove();
    bool shown() const { return shown_; }

  private:
    NOTIFYICONDATAA data_{};
    bool shown_ = false;
};
