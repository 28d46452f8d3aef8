// The running updater: joins the window to the core, implements the core's view by posting each
// change to the window's thread, and runs the core's timers and network operations on the
// multimedia timer's thread.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/thread_timer.h"
#include "ipkeep/updater.h"
#include "ipkeep/win/main_window.h"

class UpdaterApp final : public UpdaterView, private MainWindowEvents {
  public:
    // The socket library must have been started (NetStartup).
    UpdaterApp(HINSTANCE instance, const std::string& program_folder);

    // Start-up, the message loop and the end: the process's exit code.
    int Run();

    // UpdaterView: any thread, never waiting for the window's thread.
    void AppendLog(const std::string& text) override;
    void ClearLog() override;
    void ShowStatus(const std::string& text) override;
    void ShowTrayIcon(TrayPicture icon) override;
    void ShowAccount(const AccountFields& account) override;
    void ShowWanAddress(const std::string& text) override;
    void ShowProviderTick(ProviderTick tick) override;
    void ShowMessage(const std::string& text) override { window_.ShowMessage(text); }
    void ArmReplyTimer(uint32_t ms) override;
    void ArmCheckTimer(uint32_t ms) override;
    void DisarmCheckTimer() override { check_timer_.Stop(); }

  private:
    // MainWindowEvents
    void OnButton(UpdaterButton button) override;
    void OnProviderBox(ProviderTick provider) override { core_.SelectProvider(provider); }
    void OnDebugSwitch() override { core_.ToggleDebug(); }
    void OnBoxEdited(UpdaterBox box, std::string text) override;
    void OnClose() override;

    // Runs `show` on the window's thread with the window, after every change posted before it.
    template <typename Show>
    void Post(Show show);

    MainWindow window_;
    Updater core_;
    // Declared last: they stop, waiting for an expiry under way, before the core goes.
    ThreadTimer reply_timer_;
    ThreadTimer check_timer_;
    // The buttons' network operations, run on the timer's thread as the check timer's are, so
    // that the window answers while they wait on the network. Pressed again while its
    // operation waits to start, a button starts it once.
    ThreadTimer get_ip_button_;
    ThreadTimer run_button_;
    ThreadTimer force_button_;
};
