// The upgrade check's side of the front end: its fetches on a thread of their own, whose status
// texts and ends come back to the window thread in order, and the helper the messenger carries.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/win/posted_calls.h"
#include "common/win/window_object.h"
#include "messenger/upgrade_check.h"

// The upgrade helper carried inside the program (the RCDATA resource "QBUGE"); nothing when the
// resource is missing or empty.
std::optional<std::string> CarriedUpgradeHelper();

// The public key a downloaded program must be signed with (DER SubjectPublicKeyInfo): the
// release key, or the test key pair's in the twin built only for the Wine suite.
std::string_view UpgradePublicKey();

// A message-only window of its own runs the posted calls.
class UpgradeFetcher final : private Wnd {
  public:
    using StatusSink = std::function<void(const std::string& text)>;
    using DoneSink = std::function<void(const UpgradeFetchResult& result)>;

    // Window thread. Both sinks are called there, from the window's message handling.
    UpgradeFetcher(StatusSink status, DoneSink done);
    // Ends a fetch that still runs (at its next pause) and waits for its thread.
    ~UpgradeFetcher() override;
    UpgradeFetcher(const UpgradeFetcher&) = delete;
    UpgradeFetcher& operator=(const UpgradeFetcher&) = delete;

    // Runs `job` on the fetch thread. The one before it must have ended (its DoneSink called).
    void Start(const UpgradeFetchJob& job);

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    StatusSink status_;
    DoneSink done_;
    PostedCalls posted_;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};
