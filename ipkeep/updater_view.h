// `UpdaterView`: what the updater's core needs from its window. The front end implements it with
// real controls; tests use FakeUpdaterView.
//
// Threads: the core runs on the window thread (buttons, check boxes, start and exit) and on the
// multimedia timer's thread (automatic checks, reply polling). Every method but ShowMessage may
// be called on either thread, sometimes while the core holds its state lock, so each must return
// without waiting for the window thread (post the change to it) and must never call back into
// the `Updater`. Changes posted from one thread arrive in the order they were made.
#pragma once

#include <cstdint>
#include <string>

#include "ipkeep/config_files.h"

// The tray icon's picture while the window is minimized.
enum class TrayPicture {
    kIdle,      // "ICON1": the last update's reply has been judged
    kUpdating,  // "ICON2": an update request has started
};

// Which provider check box is ticked; at most one is.
enum class ProviderTick { kNone, kDynDns, kNoIp };

class UpdaterView {
  public:
    virtual ~UpdaterView() = default;

    // Inserts `text` exactly as given (the core adds the line ends) at the data window's caret.
    virtual void AppendLog(const std::string& text) = 0;

    // Empties the data window.
    virtual void ClearLog() = 0;

    // Replaces the status bar's text.
    virtual void ShowStatus(const std::string& text) = 0;

    virtual void ShowTrayIcon(TrayPicture icon) = 0;

    // Puts texts into boxes. The front end reports the user's edits back with `Updater::SetBox`;
    // a report of a text the core itself put there changes nothing.
    virtual void ShowAccount(const AccountFields& account) = 0;
    virtual void ShowWanAddress(const std::string& text) = 0;
    virtual void ShowProviderTick(ProviderTick tick) = 0;

    // Window thread only, and never under a lock of the core: a box with `text`, caption
    // "IPKEEP", an OK button, no icon, brought to the foreground; returns once it is closed.
    virtual void ShowMessage(const std::string& text) = 0;

    // The one-shot reply timer: its expiry calls `Updater::PollReply` (on the timer's thread).
    // Arming it while it runs starts it anew.
    virtual void ArmReplyTimer(uint32_t ms) = 0;

    // The one-shot check timer: its expiry calls `Updater::CheckTimerExpired`. Arming it while
    // it runs starts it anew; disarming it when it does not run does nothing.
    virtual void ArmCheckTimer(uint32_t ms) = 0;
    virtual void DisarmCheckTimer() = 0;
};
