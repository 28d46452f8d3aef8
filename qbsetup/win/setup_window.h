// The installer's window: the progress area, the folder field, Browse and Begin Install. It
// carries out the install steps' operations with real controls, files and resources.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/win/window_object.h"
#include "qbsetup/installer.h"

class SetupWindow final : public InstallerHost, public Wnd {
public:
    explicit SetupWindow(HINSTANCE instance);
    SetupWindow(const SetupWindow&) = delete;
    SetupWindow& operator=(const SetupWindow&) = delete;
    ~SetupWindow() override;

    // Creates and shows the window with the instructions. False when it could not be created.
    bool Create(int show);

    // InstallerHost.
    bool IsFile(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    StepOutcome MakeFolder(const std::string& path) override;
    StepOutcome WriteResource(std::string_view resource, const std::string& path) override;
    StepOutcome CopyFile(const std::string& from, const std::string& to) override;
    std::vector<std::string> DesktopFolders() override;
    bool Ask(std::string_view question, std::string_view title) override;
    void Report(std::string_view text, std::string_view title) override;
    std::optional<std::string> ChooseFolder(const std::string& folder) override;
    void SetFolderText(const std::string& text) override;
    void ClearProgress() override;
    void AppendProgress(std::string_view text) override;
    void Pause(uint32_t ms) override;
    void StartProgram(const std::string& path) override;

private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool CreateControls();
    void OnCommand(int id);
    void OnClose();
    void SetBusy(bool busy);

    HINSTANCE instance_;
    HWND progress_ = nullptr;
    HWND folder_ = nullptr;
    // An install or a dialog is running further down this thread's stack: the buttons are
    // off, and a close waits for it to end.
    bool busy_ = false;
    bool close_requested_ = false;
};
