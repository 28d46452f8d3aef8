// The voice program's front end: the main window and its dialog, the tray icon, the side
// dialogs, and the engine's notifications handled on the window thread.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/services.h"
#include "common/win/posted_calls.h"
#include "common/win/tray_icon.h"
#include "common/win/window_object.h"
#include "voxling/engine.h"
#include "voxling/player.h"
#include "voxling/recorder.h"
#include "voxling/settings.h"
#include "voxling/win/dialogs.h"
#include "voxling/win/profile_file_win.h"
#include "voxling/win/skin.h"
#include "voxling/win/window_sink.h"
#include "voxling/win_audio/win_audio.h"
#include "voxling/window_rules.h"


class VoxlingApp final : private Wnd {
  public:
    VoxlingApp(HINSTANCE instance, std::string folder, std::string command_line);
    ~VoxlingApp() override;
    VoxlingApp(const VoxlingApp&) = delete;
    VoxlingApp& operator=(const VoxlingApp&) = delete;

    // The program's whole life; its exit code.
    int Run();

  private:
    friend struct Dialogs;

    // Start-up.
    bool StartEngine();
    voxling::EngineSettings EngineSettingsNow() const;
    bool CreateMainWindow();
    void OpenMainDialog();
    bool AskIdentityIfMissing();
    void ApplySchemeAndSkin();
    void ApplyPriority() const;
    void End();

    // Hands the settings as they now stand to the running engine, and registers at once.
    void ApplyEngineSettings();

    // Windows.
    // The main window's messages.
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    static INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam);
    void OnTrayEvent(LPARAM event);
    void ShowMainWindow();
    void OnTimer();
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    LRESULT OnSliderDraw(NMCUSTOMDRAW& draw);
    void OnSlider(HWND slider, int code, int position);
    void OnButton(int id);
    void RememberWindowPos();

    // Buttons.
    void Call();
    void Hangup();
    void ShortMessage();
    void ToggleOff();
    void OpenLog();
    void ShowHistory();
    void SetLogMark(bool on);
    void ExitAsked();

    // Notifications.
    void Handle(voxling::Notification notification, int argument);
    int Box(const std::string& text, const std::string& title, UINT flags);
    void RingOnce();
    void RefillPartyList();
    void ShowInformation(const std::string& text);

    // Audio.
    void ForEachPlayer(const std::function<void(voxling::Player&)>& change);
    void SetRecordLevel(int level);
    void SetVolume(int volume);

    HINSTANCE instance_;
    std::string folder_;
    std::string command_line_;
    voxling::StartOptions options_;
    IniProfile ini_;
    voxling::VoxlingSettings settings_;
    int running_port_ = 0;
    Services services_;

    // Outlives the engine: the engine's threads use its microphone and make its players.
    voxling::WinAudio audio_;
    voxling::Recorder& recorder_ = audio_.Microphone();
    std::mutex player_mutex_;  // players are made on engine threads
    voxling::PlayerSettings player_settings_;
    WindowSink sink_;
    std::unique_ptr<voxling::Engine> engine_;

    HWND dialog_ = nullptr;
    HWND chat_ = nullptr;
    HWND incoming_ = nullptr;
    HWND info_ = nullptr;
    HistoryPopup history_popup_;
    TrayIcon tray_;
    HICON icon_ = nullptr;
    HICON new_log_icon_ = nullptr;
    Skin skin_;
    HBRUSH background_brush_ = nullptr;
    HBRUSH black_brush_ = nullptr;
    HFONT label_font_ = nullptr;
    SchemeColours colours_{};

    std::string refuse_text_;
    bool speaker_muted_ = false;
    bool microphone_muted_ = false;
    bool sv_light_ = false;
    bool tx_light_ = false;
    bool registration_box_open_ = false;
    int mic_meter_ = 0;
    int spk_meter_ = 0;
    // Each dialog that asked for a fetch gets a number; a result for another number is dropped.
    int settings_generation_ = 0;
    int about_generation_ = 0;
    HWND settings_dialog_ = nullptr;
    HWND about_dialog_ = nullptr;
    HWND tuning_dialog_ = nullptr;
    // Fetch results for the dialogs, shared with the fetch threads (see Dialogs::DeliverFetch).
    std::shared_ptr<PostedCalls> fetches_;
};
