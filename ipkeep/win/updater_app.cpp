// The running updater: the window joined to the core, view changes posted, timers off the
// window's thread.
#include "ipkeep/win/updater_app.h"

#include <utility>

#include "common/clock.h"
#include "common/secret_protector.h"

namespace {

// The timers' resolution: a check or a reply round a few milliseconds late does not matter.
constexpr UINT kTimerResolutionMs = 50;
// A button's network operation starts on the timer's thread this soon.
constexpr UINT kButtonDelayMs = 1;

}  // namespace

UpdaterApp::UpdaterApp(HINSTANCE instance, const std::string& program_folder)
    : window_(instance, *this),
      // The system clock sleeps without letting window messages through, as the core needs:
      // a button handled inside a pause would wait for the operation its own thread runs.
      core_(program_folder, *this, SystemClock(), UserSecretProtector()),
      reply_timer_([this] { core_.PollReply(); }),
      check_timer_([this] { core_.CheckTimerExpired(); }),
      get_ip_button_([this] { core_.GetIp(); }),
      run_button_([this] { core_.Run(); }),
      force_button_([this] { core_.Force(); }) {}

int UpdaterApp::Run() {
    if (!window_.Create())
        return 1;
    // A missing account file's box comes first, on this thread; the start-up Get IP then runs
    // as the button's does.
    core_.StartWithoutFetch();
    get_ip_button_.Start(kButtonDelayMs, kTimerResolutionMs);
    RunMessageLoop();
    // An operation under way ends before the timers it may arm are stopped.
    get_ip_button_.StopAndWait();
    run_button_.StopAndWait();
    force_button_.StopAndWait();
    reply_timer_.StopAndWait();
    check_timer_.StopAndWait();
    return 0;
}

template <typename Show>
void UpdaterApp::Post(Show show) {
    window_.posted_calls().Post([this, show = std::move(show)] { show(window_); });
}

void UpdaterApp::AppendLog(const std::string& text) {
    Post([text](MainWindow& window) { window.AppendLog(text); });
}

void UpdaterApp::ClearLog() {
    Post([](MainWindow& window) { window.ClearLog(); });
}

void UpdaterApp::ShowStatus(const std::string& text) {
    Post([text](MainWindow& window) { window.ShowStatus(text); });
}

void UpdaterApp::ShowTrayIcon(TrayPicture icon) {
    Post([icon](MainWindow& window) { window.ShowTrayPicture(icon); });
}

void UpdaterApp::ShowAccount(const AccountFields& account) {
    Post([account](MainWindow& window) { window.ShowAccount(account); });
}

void UpdaterApp::ShowWanAddress(const std::string& text) {
    Post([text](MainWindow& window) { window.ShowWanAddress(text); });
}

void UpdaterApp::ShowProviderTick(ProviderTick tick) {
    Post([tick](MainWindow& window) { window.ShowProviderTick(tick); });
}

void UpdaterApp::ArmReplyTimer(uint32_t ms) {
    reply_timer_.Start(ms, kTimerResolutionMs);
}

void UpdaterApp::ArmCheckTimer(uint32_t ms) {
    check_timer_.Start(ms, kTimerResolutionMs);
}

void UpdaterApp::OnButton(UpdaterButton button) {
    switch (button) {
        case UpdaterButton::kRun:
            run_button_.Start(kButtonDelayMs, kTimerResolutionMs);
            break;
        case UpdaterButton::kForce:
            force_button_.Start(kButtonDelayMs, kTimerResolutionMs);
            break;
        case UpdaterButton::kGetIp:
            get_ip_button_.Start(kButtonDelayMs, kTimerResolutionMs);
            break;
        case UpdaterButton::kClear:
            core_.Clear();
            break;
        case UpdaterButton::kStop:
            core_.Stop();
            break;
    }
}

void UpdaterApp::OnBoxEdited(UpdaterBox box, std::string text) {
    core_.SetBox(box, std::move(text));
}

void UpdaterApp::OnClose() {
    // The core's copy of the boxes is what is saved: every edit has reached it already.
    core_.SaveConfiguration();
}
