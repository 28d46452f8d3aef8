// The dynamic-DNS updater's core: configuration behind the boxes, the WAN check, the update
// request and the judgement of its reply.
#include "ipkeep/updater.h"

#include <optional>
#include <utility>

#include "common/line_split.h"
#include "common/text.h"
#include "common/wan_address.h"
#include "ipkeep/provider_request.h"
#include "ipkeep/reply_judgement.h"
#include "ipkeep/texts.h"

using namespace ipkeep;

namespace {

using Lock = std::lock_guard<std::mutex>;

std::string Text(std::string_view text) {
    return std::string(text);
}

std::string_view ModeOf(ProviderTick provider) {
    switch (provider) {
        case ProviderTick::kDynDns:
            return kDynDnsMode;
        case ProviderTick::kNoIp:
            return kNoIpMode;
        case ProviderTick::kNone:
            break;
    }
    return {};
}

ProviderTick TickOf(std::string_view mode) {
    if (IsDynDnsMode(mode))
        return ProviderTick::kDynDns;
    if (IsNoIpMode(mode))
        return ProviderTick::kNoIp;
    return ProviderTick::kNone;
}

// The "Host: " line names the port only when it is not HTTP's own.
std::string HostHeaderValue(const HostPort& service) {
    if (service.port == kDefaultServicePort)
        return service.host;
    return service.host + ":" + std::to_string(service.port);
}

}  // namespace

// The updater's side of the shared WAN query: failures go to the status bar. The address is
// taken from the query's result once it has ended, and the messenger's chat line has no place
// here.
class Updater::WanClient final : public WanAddressClient {
  public:
    explicit WanClient(Updater& updater) : updater_(updater) {}

    // The operation lock already keeps a second query out.
    void SetBusy(bool) override {}
    void ShowStatus(std::string_view text) override { updater_.Status(text); }
    void ChunkAddress(const std::string&) override {}
    void AppendLine(const std::string&) override {}

  private:
    Updater& updater_;
};

Updater::Updater(std::string program_folder, UpdaterView& view, Clock& clock,
                 SecretProtector& protector)
    : folder_(std::move(program_folder)),
      services_(LoadServices(folder_)),
      view_(view),
      clock_(clock),
      protector_(protector) {}

void Updater::Start() {
    StartWithoutFetch();
    GetIp();
}

void Updater::StartWithoutFetch() {
    const LocalTime now = clock_.Now();
    Log(Text(kStartedAtLead) + clock_.TimeText(now) + Text(kStartedOn) + clock_.DateText(now));
    Log(Text(kVersionText) + Text(kAboutText) + Text(kCrLf));
    Status(kReady);
    LoadConfiguration();
}

void Updater::LoadConfiguration() {
    view_.ShowProviderTick(ProviderTick::kNone);
    const Preferences preferences = LoadPreferences(folder_);
    {
        Lock lock(state_mutex_);
        state_.mode = preferences.mode;
        state_.wan_box = preferences.wan_address;
    }
    view_.ShowWanAddress(preferences.wan_address);
    LoadAccountOfMode();
}

void Updater::SelectProvider(ProviderTick provider) {
    if (provider == ProviderTick::kNone)
        return;
    {
        Lock lock(state_mutex_);
        state_.mode = Text(ModeOf(provider));
    }
    LoadAccountOfMode();
}

void Updater::LoadAccountOfMode() {
    std::string mode;
    {
        Lock lock(state_mutex_);
        mode = state_.mode;
    }
    const ProviderTick tick = TickOf(mode);
    // A mode that selects no provider ticks nothing; no request can be built until a box is.
    if (tick == ProviderTick::kNone)
        return;
    const std::optional<StoredAccount> account = LoadAccount(folder_, mode, protector_);
    if (account) {
        {
            Lock lock(state_mutex_);
            state_.account = account->fields;
            state_.unreadable_password_line = account->unreadable_password_line;
        }
        view_.ShowAccount(account->fields);
        if (!account->unreadable_password_line.empty())
            Log(kPasswordUnreadable);
    } else {
        // The boxes keep their texts; the save at exit creates the file from them.
        view_.ShowMessage(Text(AccountMissingText(mode)));
    }
    view_.ShowProviderTick(tick);
}

void Updater::SaveConfiguration() {
    Preferences preferences;
    StoredAccount account;
    {
        Lock lock(state_mutex_);
        preferences = Preferences{state_.mode, state_.wan_box};
        account = StoredAccount{state_.account, state_.unreadable_password_line};
    }
    // Nothing is reported: a file that cannot be written loses its data, as it always has.
    SavePreferences(folder_, preferences);
    SaveAccount(folder_, preferences.mode, account, protector_);
}

void Updater::SetBox(UpdaterBox box, std::string text) {
    Lock lock(state_mutex_);
    switch (box) {
        case UpdaterBox::kHostName:
            state_.account.host_name = std::move(text);
            break;
        case UpdaterBox::kUserName:
            state_.account.user_name = std::move(text);
            break;
        case UpdaterBox::kPassword:
            state_.account.password = std::move(text);
            break;
        case UpdaterBox::kProvider:
            state_.account.provider = std::move(text);
            break;
        case UpdaterBox::kWanAddress:
            state_.wan_box = std::move(text);
            break;
    }
}

void Updater::Run() {
    {
        Lock lock(state_mutex_);
        state_.running = true;
    }
    RunCheck();
}

void Updater::CheckTimerExpired() {
    {
        // Stop may have come while the expiry was on its way.
        Lock lock(state_mutex_);
        if (!state_.running)
            return;
    }
    RunCheck();
}

void Updater::RunCheck() {
    Lock operation(operation_mutex_);
    {
        Lock lock(state_mutex_);
        view_.DisarmCheckTimer();
    }
    Status(kRunning);
    CheckAndUpdate();
    // Re-armed only after the check, and under the lock Stop takes, so that a Stop pressed
    // during the check is never undone by it.
    Lock lock(state_mutex_);
    if (state_.running)
        view_.ArmCheckTimer(kCheckIntervalMs);
}

void Updater::Stop() {
    Status(kStopped);
    Lock lock(state_mutex_);
    state_.running = false;
    view_.DisarmCheckTimer();
}

void Updater::Force() {
    Lock operation(operation_mutex_);
    SendUpdate();
}

void Updater::GetIp() {
    Lock operation(operation_mutex_);
    FetchWanAddress();
    std::string shown;
    {
        Lock lock(state_mutex_);
        state_.wan_box = state_.current_wan_address;
        shown = state_.wan_box;
    }
    view_.ShowWanAddress(shown);
}

void Updater::Clear() {
    Lock lock(state_mutex_);
    state_.data_window.clear();
    view_.ClearLog();
}

void Updater::ToggleDebug() {
    bool on = false;
    {
        Lock lock(state_mutex_);
        state_.debug = !state_.debug;
        on = state_.debug;
    }
    Status(on ? kDebugOn : kDebugOff);
}

bool Updater::FetchWanAddress() {
    WanClient client(*this);
    const WanFetchResult result =
        ::FetchWanAddress(UpdaterWanQuery(services_.Service(ServiceId::kCheckIp)), client, clock_);
    // A reply without an address counts as a failed fetch: taking its empty text would blank
    // the WAN-IP box and send the provider an update with no address in it.
    if (!result.address || result.address->empty())
        return false;
    Lock lock(state_mutex_);
    state_.current_wan_address = *result.address;
    return true;
}

void Updater::CheckAndUpdate() {
    // A failed fetch has told the status bar why, and leaves nothing new to send.
    if (!FetchWanAddress())
        return;
    std::string address;
    std::string unchanged;
    {
        Lock lock(state_mutex_);
        address = state_.current_wan_address;
        if (address == TrimSpaces(state_.wan_box)) {
            state_.status_text = TimeNow() + Text(kNotChanged);
            unchanged = state_.status_text;
        } else {
            // The box shows the new address, which is what SendUpdate registers; the next
            // check then finds no change, so a changed address is sent once.
            state_.wan_box = address;
        }
    }
    if (!unchanged.empty()) {
        Status(unchanged);
        return;
    }
    view_.ShowWanAddress(address);
    SendUpdate();
}

void Updater::SendUpdate() {
    view_.ShowTrayIcon(TrayPicture::kUpdating);
    RequestSource source;
    bool debug = false;
    {
        Lock lock(state_mutex_);
        source.mode = state_.mode;
        source.account = state_.account;
        source.wan_address = state_.wan_box;
        debug = state_.debug;
    }
    source.dyndns_host = HostHeaderValue(services_.Service(ServiceId::kDynDns));
    source.contact_mail = services_.Value(ServiceId::kMail);

    // The provider box may name a port ("host:port"); without one it is HTTP's port 80.
    const std::string provider = TrimSpaces(source.account.provider);
    const HostPort target = SplitHostPort(provider);
    const std::string address = net::ResolveIPv4(target.host);
    if (!address.empty())
        Log(Text(kServerIpLead) + address + Text(kCrLf));

    // A new update replaces the one whose reply may still be awaited.
    reply_socket_.Close();
    net::TcpSocket socket;
    bool connected = false;
    bool failed = false;
    if (!address.empty() && socket.Open()) {
        // net::TcpSocket connects with a time limit instead of the bare non-blocking connect and
        // exception test of a raw socket, and cannot be edited here. Its contract tells the two
        // failures apart: a refused or failed connection reads as readable (an error), one still
        // pending after the wait does not.
        connected = socket.Connect(address, target.port, kUpdateConnectWaitMs);
        failed = !connected && socket.ReadableWithin(0);
    }
    if (failed) {
        Log(Text(kConnectErrorLead) + provider + Text(kCrLf));
        return;
    }
    Log(Text(kConnectedLead) + provider + Text(kCrLf));
    clock_.SleepMs(kRequestPauseMs);

    const std::string request = UpdateRequest(source);
    if (debug)
        Log(UpdateRequest(source, Secrets::kHidden));
    // The wrapper's socket is blocking once Connect returns, and a send on a connection still
    // pending would wait for it: such a connection is judged unwritable without trying, as the
    // non-blocking send it stands in for would fail at once.
    if (!connected || request.empty() || !socket.SendAll(request)) {
        Log(Text(kCouldNotWrite) + Text(kCrLf));
        return;
    }
    clock_.SleepMs(kRequestPauseMs);
    reply_socket_ = std::move(socket);
    view_.ArmReplyTimer(kReplyPollMs);
}

void Updater::PollReply() {
    Lock operation(operation_mutex_);
    // The update failed, or its reply was read already: nothing to wait for.
    if (!reply_socket_.IsOpen())
        return;
    if (!reply_socket_.ReadableWithin(0)) {
        view_.ArmReplyTimer(kReplyPollMs);
        return;
    }
    const std::string reply = reply_socket_.Receive(kReplyReadMax);
    reply_socket_.ShutdownAndClose();
    // A receive that failed leaves nothing worth judging.
    if (!reply.empty()) {
        Log(reply);
        std::optional<std::string> status;
        {
            Lock lock(state_mutex_);
            const std::optional<std::string_view> verdict =
                JudgeReply(state_.mode, TrimSpaces(state_.account.host_name), state_.data_window);
            if (verdict) {
                state_.status_text = TimeNow() + Text(*verdict);
                status = state_.status_text;
            }
        }
        // Nothing recognised leaves the status bar as it is.
        if (status)
            Status(*status);
    }
    view_.ShowTrayIcon(TrayPicture::kIdle);
}

std::string Updater::CurrentWanAddress() const {
    Lock lock(state_mutex_);
    return state_.current_wan_address;
}

std::string Updater::StatusText() const {
    Lock lock(state_mutex_);
    return state_.status_text;
}

std::string Updater::DataWindowText() const {
    Lock lock(state_mutex_);
    return state_.data_window;
}

void Updater::Log(std::string_view text) {
    const std::string line = Text(text) + Text(kCrLf);
    // Mirrored under the lock and in the same order as the window gets it: the judgement
    // searches this text.
    Lock lock(state_mutex_);
    state_.data_window += line;
    view_.AppendLog(line);
}

void Updater::Status(std::string_view text) {
    view_.ShowStatus(Text(text));
}

std::string Updater::TimeNow() {
    return clock_.TimeText(clock_.Now());
}
