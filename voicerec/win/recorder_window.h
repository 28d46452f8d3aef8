// The wave recorder's window: alerts box, folder and file-name fields, four buttons and the
// status bar. It shows what the recorder tells it and hands the buttons to the recorder.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "common/win/window_clock.h"
#include "common/win/window_object.h"
#include "voicerec/recorder.h"
#include "voicerec/win/mci_port.h"

class RecorderWindow final : public RecorderView, public Wnd {
public:
    explicit RecorderWindow(HINSTANCE instance);
    RecorderWindow(const RecorderWindow&) = delete;
    RecorderWindow& operator=(const RecorderWindow&) = delete;
    ~RecorderWindow() override;

    // Creates and shows the window and writes the start-up alerts. False when a window could
    // not be created.
    bool Create(const std::string& program_folder);

    // RecorderView.
    void AppendAlert(std::string_view text) override;
    void ShowStatus(std::string_view text) override;
    void Beep(uint32_t frequency, uint32_t ms) override;
    std::string FolderText() override;
    std::string FileNameText() override;
    void SetFolderText(const std::string& text) override;
    std::optional<std::string> ChooseWaveFile(const std::string& folder) override;
    void PlayWave(const std::string& path) override;
    void PlaySilence() override;

private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool CreateControls();
    void OnCommand(int id);
    void OnClose();

    HINSTANCE instance_;
    HWND alerts_ = nullptr;
    HWND status_bar_ = nullptr;
    HBRUSH alerts_brush_ = nullptr;
    WindowThreadClock clock_;
    WinMciPort mci_;
    std::unique_ptr<Recorder> recorder_;
    bool close_after_recording_ = false;
};
