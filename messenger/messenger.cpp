// The messenger's start-up, poll cycle, display routines, small switches and exit.
#include "messenger/messenger.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "addressbook/host_resolver.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/net.h"
#include "common/numeric_value.h"
#include "messenger/chat_limit.h"
#include "messenger/core_helpers.h"
#include "messenger/texts.h"
#include "messenger/user_buttons.h"

using namespace quibbly;

using namespace messenger_core;

// The text must come out the same in every run, since it is the title a running copy is recognised
// by. Changing any of the three texts changes which windows count as a running copy.
std::string NormalTitle() {
    return Text(kProgramTitle) + Text(kVersionText) + Text(kAttributionText);
}

// Adds the multi-instance mark and both ports, so copies on different ports get different titles
// and none equals `NormalTitle`.
std::string MultiInstanceTitle(PortPair ports) {
    return Text(kProgramTitle) + Text(kVersionText) + Text(kMultiInstanceMark) +
           Text(kAttributionText) + Text(kTitlePortsLead) + std::to_string(ports.p1) +
           Text(kTitlePortsMiddle) + std::to_string(ports.p2) + Text(kTitlePortsEnd);
}

// Worked cases with defaults (54538, 54539). Arguments {"6000", "6001"} give (6000, 6001), and
// those are saved. With no arguments and a saved pair of (6000, 6001), that pair is returned as it
// is. A saved pair of (54538, 6001) or (0, 6001) falls back to the defaults, and the defaults are
// saved.
PortPair ChoosePorts(const std::vector<std::string>& arguments, Settings& settings,
                     PortPair defaults) {
    PortPair ports;
    // Both of the first two words must be non-empty; any further words are ignored.
    if (arguments.size() >= 2 && !arguments[0].empty() && !arguments[1].empty()) {
        ports = {NumericInt(arguments[0]), NumericInt(arguments[1])};
    } else if (settings.saved_p1 != defaults.p1 && settings.saved_p2 != defaults.p2 &&
               settings.saved_p1 != 0 && settings.saved_p2 != 0) {
        // The early return leaves the settings untouched, because they already hold this pair.
        return {settings.saved_p1, settings.saved_p2};
    } else {
        // A pair with only one port changed is taken for a damaged one: both go back.
        ports = defaults;
    }
    // The chosen pair is written back so that the next start, and the settings file, find it.
    settings.saved_p1 = ports.p1;
    settings.saved_p2 = ports.p2;
    return ports;
}

// `book_operations_` is built here from whatever folder the state holds now. `StartupReadSettings`
// rebuilds it once the real program folder is known.
Messenger::Messenger(MessengerState& state, MessengerView& view, Clock& clock, MessengerHooks hooks,
                     PortPair default_ports)
    : state_(state),
      view_(view),
      clock_(clock),
      hooks_(std::move(hooks)),
      default_ports_(default_ports),
      book_operations_(std::make_unique<AddressBookOperations>(
          state.address_book, view, clock, state.program_folder, state.busy_flag)) {
    // Each hook is filled only when the caller left it empty, so tests can inject their own. The
    // recorder lambda captures `this` and is kept in `hooks_`, which lives exactly as long as this
    // object.
    if (!hooks_.local_address)
        hooks_.local_address = [] { return net::LocalAddress(); };
    if (!hooks_.reverse_lookup) {
        hooks_.reverse_lookup = [](const std::string& a) { return net::ReverseLookup(a); };
    }
    if (!hooks_.record_conversation)
        hooks_.record_conversation = [this](const std::string& line) { AutoRecordLine(line); };
    if (!hooks_.resolver)
        hooks_.resolver = &SystemHostResolver();
}

Messenger::~Messenger() = default;

// The order matters. The settings must be read before the splash flag is tested. The ports must be
// chosen before monitoring opens sockets. The main window must exist before chat lines are
// appended. The address is fetched before listening starts.
StartupOutcome Messenger::Start(const std::string& program_folder,
                                const std::vector<std::string>& arguments) {
    StartupReadSettings(program_folder, arguments);
    StartupSplash();
    StartupApplySettings();
    StartupShowWindow();
    StartupFetchAddress();
    return StartupStartMonitoring();
}

void Messenger::StartupReadSettings(const std::string& program_folder,
                                    const std::vector<std::string>& arguments) {
    // Started once per process; a second call returns the first result.
    net::NetStartup();
    // The folder is stored before `Private()` runs, because `Private()` creates nothing while the
    // folder is empty.
    state_.program_folder = program_folder;
    state_.services = LoadServices(program_folder);
    // Kept for `StartupApplySettings`, which chooses the ports from these words; this step must
    // therefore come first.
    port_arguments_ = arguments;
    book_operations_ = std::make_unique<AddressBookOperations>(state_.address_book, view_, clock_,
                                                               program_folder, state_.busy_flag);

    // Only a loaded file carries a layout worth applying. Both branches still put the user name
    // into `NameBox`.
    if (std::optional<Settings> loaded = LoadSettings(program_folder)) {
        state_.settings = std::move(*loaded);
        view_.ApplyLayout(state_.settings.layout);
        view_.SetNameBoxText(state_.settings.user_name);
        view_.FocusSendWindow();
    } else {
        // The windows keep the layout they were built with.
        ApplyMissingSettings(state_.settings);
        view_.SetNameBoxText(state_.settings.user_name);
    }
    // The private messages' files are read now; what they had to say waits for the chat.
    Private();
}

// Built lazily, at most once, and only when a protector and a program folder exist; otherwise it
// returns null and callers must check for that. `private_load_lines_` is filled only on that first
// creation.
PrivateMessages* Messenger::Private() {
    if (!private_ && hooks_.protector && !state_.program_folder.empty()) {
        private_ = std::make_unique<PrivateMessages>(state_.program_folder, *hooks_.protector,
                                                     hooks_.utc_ms, hooks_.random_bytes);
        private_load_lines_ = private_->Load();
    }
    return private_.get();
}

void Messenger::StartupSplash() {
    // The setting's value 1 means the splash is on, and any other value means off; the pause below
    // runs either way.
    splash_shown_ = state_.settings.splash == 1;
    if (splash_shown_)
        view_.ShowSplash();
    view_.WaitSeconds(kStartupPauseSeconds);
}

void Messenger::StartupApplySettings() {
    Settings& settings = state_.settings;
    // The away delay is raised before anything reads it, including `ArmAwayAtStart` at the end of
    // this step.
    RaiseAwayDelay(settings);
    state_.ports = ChoosePorts(port_arguments_, settings, default_ports_);

    ApplyStartupAdjustments(settings);
    view_.ApplyDisplaySettings(settings);

    book_operations_->LoadOrCreateAddressBook();
    ShowAddressBook();
    // User buttons are loaded only when their file exists; otherwise the buttons keep whatever
    // they hold.
    if (files::IsFile(UserButtonsPath(state_.program_folder)))
        LoadUserButtons();

    ApplySwitchCaptions();

    // A value of 1 means multi-instance is off: the plain title, so a second copy finds this one,
    // and the "off" caption. A value of 2 shows the ports in the title instead.
    if (settings.multi_instance == 1) {
        view_.SetWindowTitle(NormalTitle());
        view_.SetMenuCaption(MenuCommand::kMultiInstances, Text(kMultiInstanceOffCaption));
    } else {
        view_.SetWindowTitle(MultiInstanceTitle(state_.ports));
        view_.SetMenuCaption(MenuCommand::kMultiInstances, Text(kMultiInstanceOnCaption));
    }
    ArmAwayAtStart();
}

// A local-echo value below 1 is raised to 1, which is shown as off; only 2 means on. The Enter key
// runs the other way: 0 means Enter sends.
void Messenger::ApplySwitchCaptions() {
    Settings& s = state_.settings;
    if (s.local_echo < 1)
        s.local_echo = 1;
    view_.SetMenuCaption(MenuCommand::kWordWrap,
                         Text(OnOff(s.word_wrap == 1, kWordWrapOnCaption, kWordWrapOffCaption)));
    view_.SetMenuCaption(MenuCommand::kOnTop,
                         Text(OnOff(s.on_top == 1, kOnTopOnCaption, kOnTopOffCaption)));
    view_.SetMenuCaption(
        ContextCommand::kEnterKeySends,
        Text(OnOff(s.enter_key == 0, kEnterSendsOnCaption, kEnterSendsOffCaption)));
    view_.SetMenuCaption(MenuCommand::kPopUps,
                         Text(OnOff(s.pop_up == 1, kPopUpOnCaption, kPopUpOffCaption)));
    view_.SetMenuCaption(MenuCommand::kSound,
                         Text(OnOff(s.sound == 1, kSoundOnCaption, kSoundOffCaption)));
    view_.SetMenuCaption(MenuCommand::kLocalEcho,
                         Text(OnOff(s.local_echo == 2, kLocalEchoOnCaption, kLocalEchoOffCaption)));
    view_.SetMenuCaption(
        MenuCommand::kTimeStamp,
        Text(OnOff(s.time_stamps == 1, kTimeStampOnCaption, kTimeStampOffCaption)));
    view_.SetMenuCaption(
        MenuCommand::kMinimiseToTray,
        Text(OnOff(s.minimise_target == 1, kMinimiseToTrayCaption, kMinimiseToTaskbarCaption)));
    view_.SetMenuCaption(
        MenuCommand::kAutoRecord,
        Text(OnOff(s.auto_record == 1, kAutoRecordOnCaption, kAutoRecordOffCaption)));
}

void Messenger::StartupShowWindow() {
    view_.StartIconTimer();
    if (splash_shown_)
        view_.HideSplash();
    splash_shown_ = false;
    view_.ShowMainWindow();

    // A single reading of the clock feeds both the date line and the time line, so the two cannot
    // disagree across midnight.
    const LocalTime now = clock_.Now();
    AppendChatLine(Text(kTodaysDateLead) + clock_.DateText(now));
    AppendChatLine(Text(kProgramTitle) + Text(kVersionText) + Text(kStartedAtLead) +
                   clock_.TimeText(now) + Text(kCrLf));
    AppendChatLine(Text(kObtainingAddress));
    // A private-messages file that could not be read, said once the chat is there.
    for (const std::string& line : private_load_lines_)
        AppendChatLine(line);
    private_load_lines_.clear();
}

void Messenger::StartupFetchAddress() {
    FetchWanAddress();
    if (!state_.own_address.empty()) {
        // The address found at start is kept apart from `own_address`, which later checks
        // overwrite. An empty address means the fetch failed and only the notice lines follow.
        state_.startup_address = state_.own_address;
        AppendChatLine(Text(kBlankChatLine));
        AppendChatLine(Text(kNoEchoHint));
        AppendChatLine(Text(kFirewallPageLead) + state_.services.Value(ServiceId::kFirewall) + " ");
        AppendChatLine(Text(kMinimiseHint) + Text(kCrLf));
    } else {
        AppendChatLine(Text(kBlankChatLine));
        AppendChatLine(Text(kNoWanAddressAtStart));
        AppendChatLine(Text(kBlankChatLine));
    }
}

StartupOutcome Messenger::StartupStartMonitoring() {
    // Monitoring is off until here, so the toggle opens the sockets.
    return ToggleMonitoring() == MonitoringChange::kListenFailed ? StartupOutcome::kEndProcess
                                                                 : StartupOutcome::kRunning;
}

void Messenger::PollCycle() {
    // Whether the pass handled anything (a datagram, an address check): one that did is followed
    // by another after the pass's wait, so that a status it left lasts one pass as before; one
    // that did not lets the messenger rest until something is due (RestMs).
    bool active = false;
    if (address_check_due_) {
        // The flag is cleared before the check runs, so a timer expiry posted during the check is
        // kept for the next pass.
        address_check_due_ = false;
        active = true;
        // An expiry posted just before the user switched the check off is stale.
        if (AutoCheckOn())
            CheckAddressNow();
    }
    CheckAwayCountdown();

    // While `busy_flag` is set, no datagram is read; the datagrams wait in the sockets for a later
    // pass.
    if (!state_.busy_flag) {
        bool dropped = false;
        if (const std::optional<ReceivedDatagram> message =
                ReceiveDatagram(state_.sockets.listen_socket1, kMaxDatagram)) {
            active = true;
            dropped = ReceiveMessage(*message);
        }
        // A dropped message from a banned sender leaves the echo socket for the next pass.
        if (!dropped) {
            if (const std::optional<ReceivedDatagram> echo =
                    ReceiveDatagram(state_.sockets.listen_socket2, kMaxDatagram)) {
                active = true;
                ReceiveEcho(*echo);
            }
        }
    }

    // A text with a colon (a time, an RTT) is news of the moment; one without is remembered and
    // stays beside the clock.
    const std::string status = view_.StatusText();
    if (status.find(':') == std::string::npos)
        state_.remembered_status = status;
    // (The window repaints the bar only when its text changes.)
    view_.ShowStatus(TimeNow() + Text(kStatusClockSeparator) + state_.remembered_status);

    view_.WaitForNextPass(kPollWaitSeconds, active ? 0 : RestMs());
}

// Worked numbers. A shown window at millisecond 250 gives a rest of 750 ms; a hidden one gives
// 60000. With away start_second 100, seconds 300 and NowMs 399500, due_ms is 400000 - 399500 + 1 =
// 501, so the rest becomes 501. The +1 lands the pass just past the delay. A due time already
// passed gives 0.
uint32_t Messenger::RestMs() {
    constexpr uint32_t kMsPerSecond = 1000;
    // The clock beside the status text changes with the second, but only a window that can be
    // seen needs it then: showing the window is a message, and the pass after it sets the clock.
    uint32_t rest = view_.MainWindowShown()
                        ? kMsPerSecond - static_cast<uint32_t>(clock_.Now().millisecond) % kMsPerSecond
                        : kHiddenRestMs;
    const AwayState& away = state_.away;
    if (!away.disarmed) {
        // The away check fires once the seconds since the start exceed the delay.
        const double due_ms =
            (static_cast<double>(away.start_second) + static_cast<double>(away.seconds)) *
                kMsPerSecond -
            static_cast<double>(clock_.NowMs()) + 1;
        rest = due_ms <= 0 ? 0 : static_cast<uint32_t>(std::min<double>(rest, due_ms));
    }
    return rest;
}

void Messenger::AddressCheckDue() {
    address_check_due_ = true;
}

void Messenger::ShowStatus(const std::string& text) {
    view_.ShowStatus(text);
}

void Messenger::StatusBeep(const std::string& text) {
    view_.Beep(kBeepFrequency, kBeepMs);
    view_.ShowStatus(text);
    view_.FocusSendWindow();
}

// `at_least` is how many characters must go so that only `kChatTextKept` remain after the append,
// capped at the chat's length. The head is read `kChatLineEndSearch` characters beyond that, so
// `ChatTrimLength` can place the cut at a line end rather than mid-line.
void Messenger::KeepChatWithinLimit(size_t incoming) {
    const size_t length = view_.ChatLength();
    if (length + incoming <= kChatTextLimit)
        return;
    const size_t at_least = std::min(length, length + incoming - kChatTextKept);
    const std::string head = view_.ChatHead(std::min(length, at_least + kChatLineEndSearch));
    view_.RemoveChatHead(ChatTrimLength(head, at_least));
}

void Messenger::AppendChatLine(const std::string& text) {
    std::string line = text + Text(kCrLf);
    if (state_.skip_a_line)
        line += kCrLf;
    // The limit is checked against the full line, including the extra CR LF of Skip a Line, before
    // it is appended.
    KeepChatWithinLimit(line.size());
    view_.AppendChatText(line);
}

void Messenger::ToggleMultiInstance() {
    BusyScope busy(state_.busy_flag);
    Settings& settings = state_.settings;
    // The setting toggles between 1 (off, plain title) and 2 (on, title with ports). Menu caption,
    // title and status change together.
    if (settings.multi_instance == 1) {
        settings.multi_instance = 2;
        view_.SetWindowTitle(MultiInstanceTitle(state_.ports));
        view_.SetMenuCaption(MenuCommand::kMultiInstances, Text(kMultiInstanceOnCaption));
        view_.ShowStatus(Text(kMultiInstanceOn));
    } else {
        settings.multi_instance = 1;
        view_.SetWindowTitle(NormalTitle());
        view_.SetMenuCaption(MenuCommand::kMultiInstances, Text(kMultiInstanceOffCaption));
        view_.ShowStatus(Text(kMultiInstanceOff));
    }
}

void Messenger::ToggleSplash() {
    BusyScope busy(state_.busy_flag);
    Settings& settings = state_.settings;
    // The setting toggles between 1 (on) and 2 (off). `StartupSplash` reads it only at the next
    // start.
    if (settings.splash == 1) {
        settings.splash = 2;
        view_.ShowStatus(Text(kSplashOff));
    } else {
        settings.splash = 1;
        view_.ShowStatus(Text(kSplashOn));
    }
}

bool Messenger::RequestExit() {
    view_.RefreshTrayIcon();
    // Answering No returns false with nothing saved and nothing closed.
    if (!view_.AskYesNo(Text(kExitQuestion), Text(kExitCaption)))
        return false;
    ExitMessenger();
    return true;
}

void Messenger::SaveSettingsNow() {
    // Layout and name are taken from the view first, so the file gets what is on screen. The
    // status shows the text `SaveSettings` returns.
    state_.settings.layout = view_.RecordedLayout();
    state_.settings.user_name = view_.NameBoxText();
    view_.ShowStatus(SaveSettings(state_.settings, state_.program_folder));
}

void Messenger::ExitMessenger() {
    // `busy_flag` is set and never cleared, so no later poll pass reads a datagram. The front end
    // ends the process after this returns.
    state_.busy_flag = true;
    state_.sockets.listen_socket1.Close();
    // The book is saved and then shown again, before the settings, the buttons and the tray icon.
    book_operations_->SaveAddressBook();
    ShowAddressBook();
    SaveSettingsNow();
    SaveUserButtons();
    view_.RemoveTrayIcon();
}

std::string Messenger::Title() const {
    // Uses the same rule as start-up and `ToggleMultiInstance`: 1 gives the plain title, anything
    // else the title with the active ports.
    return state_.settings.multi_instance == 1 ? NormalTitle() : MultiInstanceTitle(state_.ports);
}

void Messenger::ShowAddressBook() {
    view_.ShowAddressBook(state_.address_book.entries(), state_.address_book.selection());
}

std::string Messenger::TimeNow() {
    return clock_.TimeText(clock_.Now());
}
