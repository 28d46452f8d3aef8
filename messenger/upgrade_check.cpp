// The upgrade check: the fetch off the window thread, then the comparison, the download's checks
// and the hand-over on it.
#include "messenger/upgrade_check.h"

#include <cmath>
#include <utility>

#include "common/files.h"
#include "common/http_download.h"
#include "common/net.h"
#include "common/verified_upgrade.h"
#include "messenger/core_helpers.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

std::string_view RefusalText(UpgradeVerdict verdict) {
    switch (verdict) {
        case UpgradeVerdict::kNoReply:
            return kUpgradeRefusedNoReply;
        case UpgradeVerdict::kBadStatus:
            return kUpgradeRefusedBadStatus;
        case UpgradeVerdict::kTruncated:
            return kUpgradeRefusedTruncated;
        case UpgradeVerdict::kNotAProgram:
            return kUpgradeRefusedNotAProgram;
        case UpgradeVerdict::kSignatureMissing:
            return kUpgradeRefusedNoSignature;
        case UpgradeVerdict::kSignatureInvalid:
        case UpgradeVerdict::kGenuine:
            break;
    }
    return kUpgradeRefusedBadSignature;
}

}  // namespace

std::string DownloadWatch::Data(size_t bytes, uint64_t now_ms) {
    total_ += bytes;
    last_data_ms_ = now_ms;
    return Text(kUpgradeBytesLead) + std::to_string(total_);
}

DownloadWatch::Quiet DownloadWatch::Nothing(uint64_t now_ms) const {
    const uint64_t quiet_ms = now_ms > last_data_ms_ ? now_ms - last_data_ms_ : 0;
    const double left =
        (static_cast<double>(kUpgradeQuietEndMs) - static_cast<double>(quiet_ms)) / 1000.0;
    Quiet quiet;
    quiet.status = Text(kUpgradeBytesLead) + std::to_string(total_) + Text(kUpgradeSecondsToGo) +
                   std::to_string(static_cast<long long>(std::lround(left)));
    quiet.ended = quiet_ms >= kUpgradeQuietEndMs;
    return quiet;
}

UpgradeFetchResult FetchUpgradeFile(const UpgradeFetchJob& job,
                                    const std::function<void(const std::string&)>& status,
                                    Clock& clock, const std::atomic<bool>& cancel) {
    UpgradeFetchResult result;
    result.attempts = job.attempts_before;
    net::TcpSocket socket;
    if (!socket.Open()) {
        status(Text(kUpgradeSocketFailed));
        result.outcome = UpgradeFetchOutcome::kSocketFailed;
        return result;
    }

    // The counter only grows, so the loop ends at the latest once it is above the limit.
    bool connected = false;
    for (;;) {
        ++result.attempts;
        status(Text(kUpgradeConnectTryLead) + std::to_string(result.attempts));
        clock.SleepMs(kUpgradeTryPauseMs);
        if (cancel) {
            result.outcome = UpgradeFetchOutcome::kCancelled;
            return result;
        }
        const std::string address = net::ResolveIPv4(job.server.host);
        connected =
            !address.empty() && socket.Connect(address, job.server.port, kUpgradeConnectTimeoutMs);
        if (connected || result.attempts > kUpgradeMaxTries)
            break;
        // A socket whose connect failed is not tried again: the next attempt gets a fresh one.
        if (!socket.Open()) {
            status(Text(kUpgradeSocketFailed));
            result.outcome = UpgradeFetchOutcome::kSocketFailed;
            return result;
        }
    }
    if (!connected) {
        status(Text(kUpgradeConnectFailed));
        result.outcome = UpgradeFetchOutcome::kConnectFailed;
        return result;
    }

    // A request that could not be sent brings no data; the download below then ends empty.
    socket.SendAll(HttpGetRequest(job.path, job.server.host));
    clock.SleepMs(kUpgradeRequestPauseMs);

    DownloadWatch watch(clock.NowMs());
    for (;;) {
        clock.SleepMs(kUpgradeReceivePauseMs);
        if (cancel) {
            result.outcome = UpgradeFetchOutcome::kCancelled;
            return result;
        }
        std::string data;
        if (socket.ReadableWithin(0))
            data = socket.Receive(kUpgradeChunkBytes);
        if (!data.empty()) {
            result.download += data;
            status(watch.Data(data.size(), clock.NowMs()));
            if (result.download.size() > kUpgradeMaxDownloadBytes)
                break;
            continue;
        }
        const DownloadWatch::Quiet quiet = watch.Nothing(clock.NowMs());
        status(quiet.status);
        if (quiet.ended)
            break;
    }
    socket.ShutdownAndClose();
    result.outcome = UpgradeFetchOutcome::kReceived;
    return result;
}

UpgradeChecker::UpgradeChecker(Messenger& messenger, MessengerState& state, MessengerView& view,
                               Clock& clock, std::string_view release_key)
    : messenger_(messenger), state_(state), view_(view), clock_(clock), release_key_(release_key) {}

std::string UpgradeChecker::FolderFile(std::string_view name) const {
    return state_.program_folder + Text(name);
}

UpgradeFetchJob UpgradeChecker::Job(std::string_view path) const {
    UpgradeFetchJob job;
    job.server = state_.services.Service(ServiceId::kUpgrade);
    job.path = Text(path);
    job.attempts_before = attempts_;
    return job;
}

std::optional<UpgradeFetchJob> UpgradeChecker::CheckForUpgrade(
    const std::optional<std::string>& helper_program) {
    // Its menu item is greyed while monitoring is on and while a check runs.
    if (state_.monitoring || Running())
        return std::nullopt;
    phase_ = Phase::kProgram;
    view_.EnableMenuItem(MenuCommand::kUpgrade, false);

    // The helper goes where the hand-over looks for it, whatever the working folder is.
    const std::string helper = FolderFile(kUpgradeHelperFile);
    if (files::IsFile(helper))
        files::Remove(helper);
    clock_.SleepMs(kUpgradeSettleMs);
    if (!helper_program || !files::Write(helper, *helper_program)) {
        view_.ShowStatus(Text(kUpgradeHelperWriteFailed));
        End();
        return std::nullopt;
    }
    clock_.SleepMs(kUpgradeSettleMs);

    view_.ClearChatWindow();
    messenger_.AppendChatLine(Text(kUpgradeChecking));
    view_.ScrollChatToEnd();
    view_.EnableMenuItem(MenuCommand::kForceAddressCheck, false);
    view_.EnableMenuItem(MenuCommand::kMonitoring, false);
    program_download_.clear();
    return Job(kUpgradeProgramPath);
}

UpgradeChecker::Next UpgradeChecker::FetchDone(const UpgradeFetchResult& result) {
    attempts_ = result.attempts;
    switch (phase_) {
        case Phase::kProgram:
            return ProgramFetched(result);
        case Phase::kSignature:
            return SignatureFetched(result);
        case Phase::kIdle:
            break;
    }
    return {};
}

UpgradeChecker::Next UpgradeChecker::ProgramFetched(const UpgradeFetchResult& result) {
    // A failed connection keeps monitoring off: the user turned it off for the check and may
    // want to try again at once. The fetch has shown why it ended.
    if (result.outcome != UpgradeFetchOutcome::kReceived)
        return End();

    program_download_ = result.download;
    const std::string upgrade_file = FolderFile(kUpgradeDownloadFile);
    const std::string program(StripToProgram(program_download_));
    if (!files::Write(upgrade_file, program)) {
        view_.ShowStatus(Text(kUpgradeDownloadWriteFailed));
        return End();
    }
    view_.ShowStatus(Text(kUpgradeDownloadedLead) + std::to_string(program.size()) +
                     Text(kUpgradeDownloadedEnd));

    const std::optional<std::string> stored = files::Read(upgrade_file);
    const std::optional<std::string> running = files::Read(FolderFile(kProgramFile));
    if (stored && running && *stored == *running)
        return MostRecent();

    // The reply and the program's form are judged before anything more is fetched.
    const UpgradeVerdict verdict = CheckUpgrade(program_download_, {}, release_key_).verdict;
    if (verdict != UpgradeVerdict::kSignatureMissing)
        return Refuse(RefusalText(verdict));
    phase_ = Phase::kSignature;
    Next next;
    next.fetch = Job(kUpgradeSignaturePath);
    return next;
}

UpgradeChecker::Next UpgradeChecker::SignatureFetched(const UpgradeFetchResult& result) {
    if (result.outcome == UpgradeFetchOutcome::kCancelled)
        return End();
    // A signature that could not be fetched is a signature that is missing.
    const std::string_view signature =
        result.outcome == UpgradeFetchOutcome::kReceived ? std::string_view(result.download) : "";
    const UpgradeVerdict verdict = CheckUpgrade(program_download_, signature, release_key_).verdict;
    if (verdict != UpgradeVerdict::kGenuine)
        return Refuse(RefusalText(verdict));
    // The helper swaps in the file, so the file must be what was checked.
    if (files::Read(FolderFile(kUpgradeDownloadFile)) != StripToProgram(program_download_))
        return Refuse(kUpgradeRefusedBadSignature);
    return HandOver();
}

UpgradeChecker::Next UpgradeChecker::MostRecent() {
    view_.ShowMessage(Text(kUpgradeMostRecent));
    const std::string upgrade_file = FolderFile(kUpgradeDownloadFile);
    if (files::IsFile(upgrade_file))
        files::Remove(upgrade_file);
    view_.EnableMenuItem(MenuCommand::kForceAddressCheck, true);
    view_.EnableMenuItem(MenuCommand::kMonitoring, true);
    view_.ClearChatWindow();
    messenger_.AppendChatLine(Text(kUpgradeMostRecent));
    view_.ScrollChatToEnd();
    MonitoringBackOn();
    return End();
}

UpgradeChecker::Next UpgradeChecker::Refuse(std::string_view reason) {
    // Nothing of the download may stay where a later start of the helper would take it.
    files::Remove(FolderFile(kUpgradeDownloadFile));
    view_.EnableMenuItem(MenuCommand::kForceAddressCheck, true);
    view_.EnableMenuItem(MenuCommand::kMonitoring, true);
    messenger_.AppendChatLine(Text(reason));
    view_.ScrollChatToEnd();
    MonitoringBackOn();
    // After monitoring's own status, so that the reason is what the user reads.
    view_.ShowStatus(Text(reason));
    return End();
}

UpgradeChecker::Next UpgradeChecker::HandOver() {
    const std::optional<uint64_t> size = files::Size(FolderFile(kUpgradeDownloadFile));
    view_.ShowStatus(Text(kUpgradeReceivedLead) + std::to_string(size.value_or(0)) +
                     Text(kUpgradeReceivedEnd));
    const std::string helper = FolderFile(kUpgradeHelperFile);
    if (!files::IsFile(helper)) {
        // The menu items stay greyed and monitoring off: the download waits for a manual upgrade.
        view_.ShowMessage(Text(kUpgradeHelperMissing));
        return End();
    }
    view_.StartCommand("\"" + helper + "\"");
    messenger_.ExitMessenger();
    phase_ = Phase::kIdle;
    Next next;
    next.end_process = true;
    return next;
}

void UpgradeChecker::MonitoringBackOn() {
    // "Restore Default Ports" during the check may have turned it on already; a toggle would
    // then turn it off.
    if (!state_.monitoring)
        messenger_.ToggleMonitoring();
}

UpgradeChecker::Next UpgradeChecker::End() {
    phase_ = Phase::kIdle;
    view_.EnableMenuItem(MenuCommand::kUpgrade, !state_.monitoring);
    return {};
}
