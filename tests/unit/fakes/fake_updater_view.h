// Records what the updater's core shows, for the tests to read.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ipkeep/updater_view.h"

class FakeUpdaterView final : public UpdaterView {
  public:
    void AppendLog(const std::string& text) override;
    void ClearLog() override;
    void ShowStatus(const std::string& text) override;
    void ShowTrayIcon(TrayPicture icon) override;
    void ShowAccount(const AccountFields& account) override;
    void ShowWanAddress(const std::string& text) override;
    void ShowProviderTick(ProviderTick tick) override;
    void ShowMessage(const std::string& text) override;
    void ArmReplyTimer(uint32_t ms) override;
    void ArmCheckTimer(uint32_t ms) override;
    void DisarmCheckTimer() override;

    // Forgets everything recorded, as a new window would start.
    void Reset();

    // The data window's text, every status shown, the last of them ("" before any).
    std::string log() const;
    std::vector<std::string> statuses() const;
    std::string status() const;

    // Takes the pending reply-timer expiry, if one is armed.
    bool TakeReplyTimer();

    // Everything below is written only by the core's calls; read it after they have returned.
    std::vector<TrayPicture> tray_icons;
    AccountFields account;
    std::string wan_box;
    ProviderTick tick = ProviderTick::kNone;
    std::vector<std::string> messages;
    int reply_timer_arms = 0;
    std::optional<uint32_t> check_timer_ms;  // set while the check timer is armed

  private:
    mutable std::mutex mutex_;  // the core may call from a second thread in concurrency tests
    std::string log_;
    std::vector<std::string> statuses_;
    bool reply_timer_armed_ = false;
};
