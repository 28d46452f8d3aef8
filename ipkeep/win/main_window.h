// The updater's window: data window, five boxes, two provider check boxes, the hidden debug
// switch, five buttons, status bar and tray icon. It shows what it is told and reports what the
// user does through `MainWindowEvents`; it decides nothing about updates.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/posted_calls.h"
#include "common/win/tray_icon.h"
#include "common/win/window_object.h"
#include "ipkeep/tray_state.h"
#include "ipkeep/updater.h"
#include "ipkeep/win/main_window_events.h"

class MainWindow final : public Wnd {
  public:
    MainWindow(HINSTANCE instance, MainWindowEvents& events);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // Builds the window with every control, shows it on top of all others. False when a window
    // could not be created.
    bool Create();

    // Calls other threads queue for this window's thread; they run between messages.
    PostedCalls& posted_calls() { return posted_; }

    // Display routines, window thread only.
    void AppendLog(const std::string& text);
    void ClearLog();
    void ShowStatus(const std::string& text);
    void ShowAccount(const AccountFields& account);
    void ShowWanAddress(const std::string& text);
    void ShowProviderTick(ProviderTick tick);
    void ShowTrayPicture(TrayPicture picture);
    void ShowMessage(const std::string& text);

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    bool CreateControls();
    void OnCommand(WPARAM wparam, LPARAM lparam);
    void SetBoxText(int id, const std::string& text);
    void Close();

    // tray.cpp
    void LoadIcons();
    void OnMinimised();
    void OnTrayIcon(LPARAM mouse_message);
    void Restore();
    void ShowTray(TrayShown shown);

    HINSTANCE instance_;
    MainWindowEvents& events_;
    HWND tooltip_ = nullptr;
    HWND data_window_ = nullptr;
    HWND status_bar_ = nullptr;
    PostedCalls posted_;
    // Set while the window itself changes a box, whose change notice is then no user's edit.
    bool showing_ = false;
    bool closed_ = false;

    HICON program_icon_ = nullptr;
    HICON program_icon_large_ = nullptr;
    HICON idle_icon_ = nullptr;
    HICON updating_icon_ = nullptr;
    TrayState tray_state_;
    TrayIcon tray_;
};
