// `Updater`: the dynamic-DNS updater's core. It keeps the configuration behind the window's boxes,
// finds the WAN address, sends one provider the update request and judges the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/net.h"
#include "common/services.h"
#include "ipkeep/config_files.h"
#include "common/secret_protector.h"
#include "ipkeep/updater_view.h"

inline constexpr uint16_t kUpdatePort = 80;             // the provider's port when none is typed
inline constexpr uint32_t kUpdateConnectWaitMs = 1500;  // the longest wait for the connection
inline constexpr uint32_t kRequestPauseMs = 500;        // after connecting, and after sending
inline constexpr uint32_t kReplyPollMs = 500;           // the reply timer's period
inline constexpr size_t kReplyReadMax = 1024;           // the part of a reply that is read
inline constexpr uint32_t kCheckIntervalMs = 600000;    // between two automatic checks

// The window's five text boxes.
enum class UpdaterBox { kHostName, kUserName, kPassword, kProvider, kWanAddress };

// Threads: the window thread calls everything but the network operations (Get IP, Run, Force)
// and the two timer entries, which the multimedia timer's thread calls, so that the window
// answers while they wait on the network. Two locks keep them apart:
//  - the state lock guards the boxes, mode, current WAN address, status text, data window text,
//    debug flag and running flag. It is held only for moments, never across network waits, so
//    SetBox and the check boxes never wait for a check;
//  - the operation lock serialises the network operations (Get IP, Run, Force and the two timer
//    entries) and guards the update socket. A button pressed during an automatic check waits
//    for that check, then runs. Each operation copies the boxes under the state lock at the
//    moment it needs them, so an edit made meanwhile is seen whole or not at all.
// The clock's SleepMs must not dispatch window messages: a button handled inside a pause would
// wait for the operation lock its own thread holds.
class Updater {
  public:
    // Loads the services file of `program_folder` (the folder ends in its separator, as
    // ProgramFolder gives it). The socket library must have been started (NetStartup).
    Updater(std::string program_folder, UpdaterView& view, Clock& clock,
            SecretProtector& protector);

    // Start-up after the window exists: the two first log lines, the ready status, the
    // configuration, and one Get IP.
    void Start();
    // Start without its Get IP, for a caller that runs the fetch on another thread.
    void StartWithoutFetch();

    // Unticks both boxes, reads the preferences (writing the default file when it is missing)
    // and loads the stored mode's account, ticking its box.
    void LoadConfiguration();

    // A provider's check box was ticked: the other is unticked, the mode changes and that
    // provider's account file replaces the four boxes (unsaved edits are dropped).
    void SelectProvider(ProviderTick provider);

    // At exit: the preferences, then the current mode's account file.
    void SaveConfiguration();

    // The user edited a box; `text` is its whole new text.
    void SetBox(UpdaterBox box, std::string text);

    // The buttons and the hidden switch.
    void Run();
    void Stop();
    void Force();
    void GetIp();
    void Clear();
    void ToggleDebug();

    // The timers' expiries (on the timer's thread).
    void CheckTimerExpired();
    void PollReply();

    // Snapshots for the window and for tests.
    std::string CurrentWanAddress() const;
    std::string StatusText() const;
    std::string DataWindowText() const;

  private:
    // Everything the state lock guards.
    struct State {
        std::string mode;
        AccountFields account;
        std::string unreadable_password_line;
        std::string wan_box;
        std::string current_wan_address;  // the last address a fetch found; empty until then
        std::string status_text;          // the last text the check or a judgement composed
        std::string data_window;          // what the data window holds since the last Clear
        bool debug = false;
        bool running = false;  // between Run and Stop
    };

    class WanClient;

    // These four run under the operation lock.
    bool FetchWanAddress();
    void CheckAndUpdate();
    void SendUpdate();
    void RunCheck();

    void LoadAccountOfMode();
    void Log(std::string_view text);
    void Status(std::string_view text);
    std::string TimeNow();

    const std::string folder_;
    const Services services_;
    UpdaterView& view_;
    Clock& clock_;
    SecretProtector& protector_;

    mutable std::mutex state_mutex_;
    State state_;

    std::mutex operation_mutex_;
    net::TcpSocket reply_socket_;  // the last update's connection until its reply is read
};
