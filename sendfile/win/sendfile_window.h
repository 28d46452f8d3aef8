// The file transfer tool's one window: log, address list, folder box, buttons, rate display and
// status bar. It shows what it is told and reports what the user does; it decides nothing.
#pragma once

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/win/window_object.h"
#include "sendfile/control_states.h"
#include "sendfile/win/sendfile_window_events.h"

class SendfileWindow final : public Wnd {
  public:
    SendfileWindow(HINSTANCE instance, SendfileWindowEvents& events);
    SendfileWindow(const SendfileWindow&) = delete;
    SendfileWindow& operator=(const SendfileWindow&) = delete;
    ~SendfileWindow() override;

    // Builds and shows the window with every control. False when a window could not be made.
    bool Create();

    void AppendLog(const std::string& text);
    void SetStatus(const std::string& text);
    void SetRate(const std::string& text);
    void ApplyControlStates(const ControlStates& states);
    void ShowAddressList(const std::vector<std::string>& entries, std::optional<size_t> selection);
    std::string FolderText() const;
    void SetFolderText(const std::string& text);
    void PutOnTop();
    void FocusWindow();
    void AcceptDroppedFiles();

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool CreateControls();
    void OnCommand(WPARAM wparam);
    void OnDropFiles(HDROP drop);
    LRESULT OnControlColour(HDC dc, HWND control, UINT message, WPARAM wparam, LPARAM lparam);

    HINSTANCE instance_;
    SendfileWindowEvents& events_;
    HWND tooltip_ = nullptr;
    HWND log_ = nullptr;
    HWND address_list_ = nullptr;
    HWND folder_box_ = nullptr;
    HWND recv_ = nullptr;
    HWND send_ = nullptr;
    HWND rate_ = nullptr;
    HWND dpath_ = nullptr;
    HWND status_bar_ = nullptr;
    HBRUSH log_brush_ = nullptr;
};
