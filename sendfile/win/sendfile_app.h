// The running file transfer tool: joins the window to the core and implements the core's view
// with the window's controls, the common dialogs, sounds and program starts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/win/window_clock.h"
#include "sendfile/sendfile_tool.h"
#include "sendfile/sendfile_view.h"
#include "sendfile/win/sendfile_window.h"

class SendfileApp final : public SendfileView, private SendfileWindowEvents {
  public:
    explicit SendfileApp(HINSTANCE instance);

    // Runs the tool from start-up until its window is closed; the process's exit code.
    int Run(const std::string& program_folder, const std::vector<std::string>& arguments);

    // SendfileView
    void AppendLog(const std::string& text) override { window_.AppendLog(text); }
    void ShowStatus(const std::string& text) override { window_.SetStatus(text); }
    void ShowRate(const std::string& text) override { window_.SetRate(text); }
    void ApplyControlStates(const ControlStates& states) override {
        window_.ApplyControlStates(states);
    }
    void ShowAddressList(const std::vector<std::string>& entries,
                         std::optional<size_t> selection) override {
        window_.ShowAddressList(entries, selection);
    }
    std::string FolderBoxText() override { return window_.FolderText(); }
    void SetFolderBoxText(const std::string& text) override { window_.SetFolderText(text); }
    void PutOnTop() override { window_.PutOnTop(); }
    void FocusWindow() override { window_.FocusWindow(); }
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> ChooseFileToSend(const std::string& folder) override;
    std::optional<std::string> ChooseReceiveFolder(const std::string& folder) override;
    void StartProgram(const std::string& program, const std::string& argument) override;
    void PlayClickSound() override;
    void PlaySoundFile(const std::string& path) override;
    void WakeWindowThread() override;

  private:
    // SendfileWindowEvents
    void OnRecv() override { tool_->Recv(); }
    void OnSend() override { tool_->Send(); }
    void OnDPath() override { tool_->ChooseReceiveFolder(); }
    void OnAbort() override { tool_->Abort(); }
    void OnPickerChanged(size_t index) override { tool_->SelectEntry(index); }
    void OnFolderChanged(const std::string& text) override;
    void OnDrop(const std::vector<std::string>& paths) override { tool_->DropFiles(paths); }
    void OnReports() override { tool_->DeliverReports(); }
    void OnClose() override { tool_->Close(); }

    SendfileWindow window_;
    // Made on the window thread, which its pauses then keep responsive.
    WindowThreadClock clock_;
    // Set once the window stands, before any event can reach it.
    std::optional<SendfileTool> tool_;
    // Written once before the engine starts; read by the engine's thread to post to the window.
    HWND reports_window_ = nullptr;
};
