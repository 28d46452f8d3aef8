// `CheckForUpgrade` ("&UpGrade"): the download of the current messenger from the upgrade server,
// its comparison with the running program, and the hand-over to the upgrade helper, which only a
// whole, well-formed and correctly signed program ever reaches.
//
// Threading: the network part (`FetchUpgradeFile`) runs away from the window thread, so that its
// seconds of waiting never freeze the window; `UpgradeChecker` runs on the window thread and says
// what the front end is to fetch next.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/services.h"
#include "messenger/messenger.h"
#include "messenger/messenger_state.h"
#include "messenger/messenger_view.h"

inline constexpr uint32_t kUpgradeSettleMs = 200;    // after deleting and writing the helper
inline constexpr uint32_t kUpgradeTryPauseMs = 500;  // before each connection attempt
inline constexpr int kUpgradeMaxTries = 10;          // a check stops trying above this count
inline constexpr uint32_t kUpgradeConnectTimeoutMs = 5000;
inline constexpr uint32_t kUpgradeRequestPauseMs = 1000;  // between the request and the download
inline constexpr uint32_t kUpgradeReceivePauseMs = 20;    // each pass of the download loop
inline constexpr uint32_t kUpgradeQuietEndMs = 7000;      // the download ends this long after data
inline constexpr size_t kUpgradeChunkBytes = 8192;
// A server that never stops sending must not fill the memory; a messenger is a few megabytes.
inline constexpr size_t kUpgradeMaxDownloadBytes = 32 * 1024 * 1024;

// The download loop's clock and its status texts: it ends `kUpgradeQuietEndMs` after the last
// data (or after the request, when nothing came); a closed connection is not its end.
class DownloadWatch {
  public:
    explicit DownloadWatch(uint64_t now_ms) : last_data_ms_(now_ms) {}

    // `bytes` more arrived: "Bytes Recv " + the total so far.
    std::string Data(size_t bytes, uint64_t now_ms);

    // Nothing arrived in this pass: "Bytes Recv " + total + " Sec to go: " + the whole seconds
    // left (rounded), and whether the download has ended.
    struct Quiet {
        std::string status;
        bool ended = false;
    };
    Quiet Nothing(uint64_t now_ms) const;

    size_t total() const { return total_; }

  private:
    uint64_t last_data_ms_;
    size_t total_ = 0;
};

// One file to fetch from the upgrade server.
struct UpgradeFetchJob {
    HostPort server;
    std::string path;         // "/ham/quibbly.txt" or "/ham/quibbly.sig"
    int attempts_before = 0;  // the attempt counter so far: it never resets while we run
};

enum class UpgradeFetchOutcome {
    kSocketFailed,   // no TCP socket could be made
    kConnectFailed,  // no attempt connected
    kReceived,       // the download ran to its end (perhaps with nothing in it)
    kCancelled,      // the program is closing
};

struct UpgradeFetchResult {
    UpgradeFetchOutcome outcome = UpgradeFetchOutcome::kSocketFailed;
    std::string download;  // everything received, the reply's header included
    int attempts = 0;      // the attempt counter after this fetch
};

// Connects (attempt counter + 1 per try, "Connect try # n", a pause before each; above
// kUpgradeMaxTries a single try), sends the GET request with its Host line, then receives until
// `DownloadWatch` ends it. `status` gets every status text on the calling thread; `cancel` set
// ends the fetch at its next pause. The socket library must have been started.
UpgradeFetchResult FetchUpgradeFile(const UpgradeFetchJob& job,
                                    const std::function<void(const std::string&)>& status,
                                    Clock& clock, const std::atomic<bool>& cancel);

// The check's steps on the window thread, over the messenger's state and window.
class UpgradeChecker {
  public:
    // `release_key` is the public key (DER) a program must be signed with to be handed over.
    UpgradeChecker(Messenger& messenger, MessengerState& state, MessengerView& view, Clock& clock,
                   std::string_view release_key);

    // "&UpGrade": the old helper deleted, `helper_program` (the helper carried inside the
    // messenger; nothing when it could not be read) written as ProgramFolder + "upgrade.exe",
    // the chat emptied with its opening line, the menu items greyed. The program's fetch to run
    // next, or nothing when the check has already ended (the helper could not be written) or
    // may not start now (monitoring is on, or a check runs).
    std::optional<UpgradeFetchJob> CheckForUpgrade(
        const std::optional<std::string>& helper_program);

    // What the front end does after a fetch: run another one, or end the process (the helper has
    // been started and the messenger's files saved), or nothing more.
    struct Next {
        std::optional<UpgradeFetchJob> fetch;
        bool end_process = false;
    };

    // A fetch of `CheckForUpgrade`'s or of an earlier `FetchDone`'s has ended.
    Next FetchDone(const UpgradeFetchResult& result);

    bool Running() const { return phase_ != Phase::kIdle; }
    int attempts() const { return attempts_; }

  private:
    enum class Phase { kIdle, kProgram, kSignature };

    Next ProgramFetched(const UpgradeFetchResult& result);
    Next SignatureFetched(const UpgradeFetchResult& result);
    Next MostRecent();
    Next Refuse(std::string_view reason);
    Next HandOver();
    void MonitoringBackOn();
    // The check is over and the messenger stays: "&UpGrade" again as monitoring allows.
    Next End();
    UpgradeFetchJob Job(std::string_view path) const;
    std::string FolderFile(std::string_view name) const;

    Messenger& messenger_;
    MessengerState& state_;
    MessengerView& view_;
    Clock& clock_;
    std::string release_key_;
    Phase phase_ = Phase::kIdle;
    int attempts_ = 0;
    std::string program_download_;  // the program's raw download, kept for the signature check
};
