// The running messenger: joins the main window to the core and runs the poll cycle.
#include "messenger/win/messenger_app.h"

#include <winsock.h>
// winsock.h first: mmsystem.h needs what windows.h brings.
#include <mmsystem.h>

#include <algorithm>

#include "common/net.h"
#include "common/secret_protector.h"
#include "common/win/file_dialogs.h"
#include "common/win/start_program.h"
#include "common/win/window_helpers.h"
#include "messenger/texts.h"
#include "messenger/win/ids.h"
#include "messenger/win/private_dialog.h"
#include "messenger/win/run_key_win.h"

using namespace quibbly;

namespace {

// The number the address check timer is attached with; OnTimer compares a fired timer's number
// against it, so a timer started with any other number does nothing here.
enum TimerId : WPARAM { kAddressCheckTimerId = 2 };

// Given to the timer's Start alongside kAddressCheckDelayMs.
constexpr UINT kAddressCheckResolutionMs = 50;

// Handles every waiting message; true when one of them may have changed something.
bool HandleWaitingMessages() {
    bool changed = false;
    // PumpMessages reports through the pointer whether anything it handled may have changed state;
    // the flag starts false, so an empty queue gives false.
    PumpMessages(&changed);
    return changed;
}

// The system's name look-ups, made on a thread of their own while the window goes on handling
// its messages: a slow resolver takes seconds to answer. A dotted address needs no look-up.
class PumpingResolver final : public HostResolver {
  public:
    std::string ResolveIPv4(const std::string& host) override {
        // An empty host or a dotted address goes straight to net::ResolveIPv4 on this thread; any
        // other name goes through CallWhilePumping, so the window keeps handling messages while
        // the look-up waits.
        if (host.empty() || net::IsDottedIPv4(host))
            return net::ResolveIPv4(host);
        return CallWhilePumping([&] { return net::ResolveIPv4(host); });
    }
};

// What the core reaches outside the window: the registry's Run key, and the look-ups and network
// waits that must not hold up the window.
MessengerHooks WindowsHooks() {
    // Static so the pointer stored in hooks.resolver still points at a live object after this
    // function returns.
    static PumpingResolver resolver;
    MessengerHooks hooks;
    hooks.open_run_key = OpenRunKey;
    hooks.resolver = &resolver;
    // The reverse look-up and the local address query are wrapped the same way as named look-ups,
    // so a slow answer does not freeze the window.
    hooks.reverse_lookup = [](const std::string& address) {
        return CallWhilePumping([&] { return net::ReverseLookup(address); });
    };
    hooks.local_address = [] { return CallWhilePumping([] { return net::LocalAddress(); }); };
    // Lets the core handle waiting messages in the middle of long work without asking whether
    // anything changed.
    hooks.breathe = [] { PumpMessages(); };
    hooks.protector = &UserSecretProtector();
    return hooks;
}

}  // namespace

// The app is the window's event handler and the core's view and clock at once, so calls back from
// both land in this class; core_ works on state_, which the app also reads directly.
MessengerApp::MessengerApp(HINSTANCE instance)
    : window_(instance, *this), core_(state_, *this, static_cast<Clock&>(*this), WindowsHooks()) {}

int MessengerApp::Run(const std::string& program_folder, const std::vector<std::string>& arguments) {
    if (!window_.Create(NormalTitle())) return 1;
    // Attached before the core starts, so the timer is bound to the window and message before any
    // core call can start it.
    address_check_timer_.Attach(window_.hwnd(), kTimerMessage, kAddressCheckTimerId);
    if (core_.Start(program_folder, arguments) == StartupOutcome::kEndProcess) return 0;
    while (!exiting_) core_.PollCycle();
    return 0;
}

// Handles messages until the deadline passes, Exit is called, or, when until_change is set, a
// handled message may have changed something; returns whether any change was seen.
bool MessengerApp::HandleMessagesUntil(ULONGLONG until, bool until_change) {
    bool changed = false;
    for (;;) {
        changed |= HandleWaitingMessages();
        // Checked after each round of handling, so a message that calls Exit ends the wait at
        // once.
        if (exiting_ || (changed && until_change)) return changed;
        const ULONGLONG now = GetTickCount64();
        // Tested after pumping, so messages already waiting at the deadline are still handled once
        // before returning.
        if (now >= until) return changed;
        // With no handles this waits only for new input of any kind or the remaining time; e.g.
        // with 300 ms left and a message after 100 ms it wakes, handles it, and waits again for
        // the last 200 ms.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
    }
}

void MessengerApp::WaitSeconds(double seconds) {
    // Rounds to the nearest millisecond: 1.2345 s gives 1235 ms. Below 0.0005 s the deadline is
    // now, so waiting messages are handled once and it returns.
    HandleMessagesUntil(GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000 + 0.5));
}

void MessengerApp::WaitForNextPass(double seconds, uint32_t rest_ms) {
    const ULONGLONG start = GetTickCount64();
    // At least 1 ms, so the divisions below never divide by zero; e.g. 0.0002 s gives a 1 ms pass.
    const ULONGLONG pass = std::max<ULONGLONG>(1, static_cast<ULONGLONG>(seconds * 1000 + 0.5));
    if (rest_ms == 0) {
        HandleMessagesUntil(start + pass);
        return;
    }
    // Rest: sleep until the rest is over, unless a message (a datagram's notice among them)
    // comes first. Either way the next pass runs a whole number of passes after this one began,
    // as it would have without the rest.
    WatchSockets();
    // Rounds the rest up to whole passes, and at least one: pass 200 and rest 450 give 600 ms;
    // rest 100 gives 200 ms.
    const ULONGLONG rest_end = start + (std::max<ULONGLONG>(rest_ms, pass) + pass - 1) / pass * pass;
    // A false result means the wait ran to rest_end with no change, which is already a pass
    // boundary, so nothing is left to wait for.
    if (!HandleMessagesUntil(rest_end, true) || exiting_) return;
    const ULONGLONG now = GetTickCount64();
    // Waits on to the next boundary after now; e.g. pass 200 and a change at 330 ms wait until 400
    // ms, handling messages without stopping early.
    HandleMessagesUntil(start + ((now - start) / pass + 1) * pass);
}

void MessengerApp::WatchSockets() {
    // A socket reopened may have the old one's number, hence the serial; a datagram already
    // waiting when the notice is asked for is announced at once.
    net::UdpSocket* sockets[2] = {&state_.sockets.listen_socket1, &state_.sockets.listen_socket2};
    for (int i = 0; i < 2; ++i) {
        net::UdpSocket& socket = *sockets[i];
        // A closed socket is skipped and its recorded serial kept; an open one is asked for again
        // only when its serial differs from the one already watched.
        if (!socket.IsOpen() || socket.OpenSerial() == watched_sockets_[i]) continue;
        if (WSAAsyncSelect(static_cast<SOCKET>(socket.HandleNumber()), window_.hwnd(),
                           kSocketMessage, FD_READ) == 0) {
            // Recorded only when the request succeeds, so a failed request is tried again on the
            // next call.
            watched_sockets_[i] = socket.OpenSerial();
        }
    }
}

MessengerView::Answer MessengerApp::AskYesNoCancel(const std::string& text,
                                                   const std::string& caption) {
    // Any answer other than yes or no is reported as cancel.
    switch (window_.AskYesNoCancel(text, caption)) {
        case YesNoCancel::kYes:
            return Answer::kYes;
        case YesNoCancel::kNo:
            return Answer::kNo;
        default:
            return Answer::kCancel;
    }
}

void MessengerApp::PlaySoundFile(const std::string& file_name) {
    // The sounds live beside the program, wherever it was started from.
    const std::string path = state_.program_folder + file_name;
    // SND_ASYNC returns at once, SND_NOWAIT gives up if the sound device is busy, and
    // SND_NODEFAULT stays silent when the file is missing.
    PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOWAIT | SND_NODEFAULT);
}

void MessengerApp::ApplyDisplaySettings(const Settings& s) {
    // The background goes through BackgroundColourInUse rather than the stored value itself.
    window_.ApplyPaneStyle(s.face_name, s.font_height, s.font_weight, s.font_italic,
                           static_cast<uint32_t>(BackgroundColourInUse(s.background_colour)),
                           static_cast<uint32_t>(s.text_colour));
    // Only the value 1 turns each of these options on; any other stored number, 2 included, turns
    // it off.
    window_.SetWordWrap(s.word_wrap == 1);
    window_.SetOnTop(s.on_top == 1);
    window_.SetMinimiseToTray(s.minimise_target == 1);
    window_.SetIconNumber(s.tray_icon);
}

void MessengerApp::ApplyPaneStyle(const PaneStyle& s) {
    // The style is already resolved, so it is passed on with no conversion.
    window_.ApplyPaneStyle(s.face, s.height, s.weight, s.italic, s.background, s.text_colour);
}

std::optional<std::string> MessengerApp::ChooseSaveAsFile(const std::string& folder) {
    return ChooseFileToSave(window_.hwnd(), std::string(kSaveAsTitle), std::string(kSaveAsFileName),
                            kTextFileFilters, folder);
}

std::optional<std::string> MessengerApp::ChooseFileToOpen() {
    // Qualified with :: so the call reaches the global function rather than this member of the
    // same name.
    return ::ChooseFileToOpen(window_.hwnd(), std::string(kOpenFileTitle), kTextFileFilters, {});
}

void MessengerApp::StartCommand(const std::string& command_line) {
    StartProgram(command_line);
}

void MessengerApp::StartAddressCheckTimer() {
    // When it fires, the window reports it through OnTimer with kAddressCheckTimerId.
    address_check_timer_.Start(kAddressCheckDelayMs, kAddressCheckResolutionMs, false);
}

void MessengerApp::OnTimer(int which) {
    // Only the address check timer is acted on; other numbers are ignored.
    if (which == kAddressCheckTimerId) core_.AddressCheckDue();
}

template <typename Command>
void MessengerApp::BookCommand(Command command) {
    command(core_.AddressBookCommands());
    core_.ShowAddressBook();
}

void MessengerApp::Exit() {
    // Ends nothing by itself: Run's loop and HandleMessagesUntil see exiting_ and return.
    address_check_timer_.Stop();
    exiting_ = true;
}

void MessengerApp::StartUpgradeCheck() {
    // Starts a fetch only when the checker hands back a job; its result comes back later through
    // UpgradeFetchDone.
    if (const std::optional<UpgradeFetchJob> job = upgrade_.CheckForUpgrade(CarriedUpgradeHelper()))
        upgrade_fetcher_.Start(*job);
}

void MessengerApp::UpgradeFetchDone(const UpgradeFetchResult& result) {
    // The checker may chain another fetch, ask for the process to end, or both; the fetch is
    // started before Exit.
    const UpgradeChecker::Next next = upgrade_.FetchDone(result);
    if (next.fetch) upgrade_fetcher_.Start(*next.fetch);
    if (next.end_process) Exit();
}

void MessengerApp::OnMenu(MenuCommand command) {
    switch (command) {
        case MenuCommand::kExitQuibbly:
            // The core may refuse; the program ends only when RequestExit returns true.
            if (core_.RequestExit()) Exit();
            break;
        case MenuCommand::kMonitoring:
            core_.ToggleMonitoring();
            break;
        case MenuCommand::kForceAddressCheck:
            core_.ForceAddressCheck();
            break;
        case MenuCommand::kAutoAddressCheck:
            core_.ToggleAutoCheck();
            break;
        case MenuCommand::kResolveAddress:
            core_.ResolveAddressToName();
            break;
        case MenuCommand::kResolveHostName:
            core_.ResolveHostName();
            break;
        case MenuCommand::kLanMode:
            core_.ToggleLanMode();
            break;
        case MenuCommand::kRestoreDefaultPorts:
            core_.RestoreDefaultPorts();
            break;
        case MenuCommand::kMultiInstances:
            core_.ToggleMultiInstance();
            break;
        case MenuCommand::kSaveChanges:
            core_.SaveSettingsNow();
            break;
        case MenuCommand::kDeleteEntry:
            BookCommand([](AddressBookOperations& book) { book.DeleteEntry(); });
            break;
        case MenuCommand::kAddAddressEntry:
            BookCommand([](AddressBookOperations& book) { book.AddAddressEntry(); });
            break;
        case MenuCommand::kAddHostEntry:
            BookCommand([](AddressBookOperations& book) { book.AddHostEntry(); });
            break;
        case MenuCommand::kCopyEntry:
            BookCommand([](AddressBookOperations& book) { book.CopyEntry(); });
            break;
        case MenuCommand::kSaveAddressBook:
            BookCommand([](AddressBookOperations& book) { book.SaveAddressBook(); });
            break;
        case MenuCommand::kReloadAddressBook:
            BookCommand([](AddressBookOperations& book) { book.LoadAddressBook(); });
            break;
        case MenuCommand::kAwayMessage:
            window_.ShowAwayWindow();
            break;
        case MenuCommand::kClearSend:
            core_.ClearSendWindow();
            break;
        case MenuCommand::kClearButtons:
            core_.ClearUserButtons();
            break;
        case MenuCommand::kLocalEcho:
            core_.ToggleLocalEcho();
            break;
        case MenuCommand::kSound:
            core_.ToggleSound();
            break;
        case MenuCommand::kPopUps:
            core_.TogglePopUp();
            break;
        case MenuCommand::kTimeStamp:
            core_.ToggleTimeStamp();
            break;
        case MenuCommand::kEncrypt:
            core_.ToggleEncryption();
            break;
        case MenuCommand::kBanUser:
            core_.ToggleBan();
            break;
        case MenuCommand::kSendToAll:
            core_.SendToAll();
            break;
        case MenuCommand::kPrivateMessages:
            // The dialog gets the core itself and works on it directly.
            ShowPrivateMessagesDialog(window_.instance(), window_.hwnd(), core_);
            break;
        case MenuCommand::kCloak:
            core_.ToggleCloak();
            break;
        case MenuCommand::kAway:
            core_.ToggleAway();
            break;
        case MenuCommand::kRecoverSend:
            core_.RecoverSent();
            break;
        case MenuCommand::kClearChat:
            core_.ClearChat();
            break;
        case MenuCommand::kPicViewer:
            core_.StartPictureViewer();
            break;
        case MenuCommand::kFtpUtility:
            core_.StartFileTransfer();
            break;
        case MenuCommand::kRecordWave:
            core_.StartWaveRecorder();
            break;
        case MenuCommand::kIpKeep:
            core_.StartAddressUpdater();
            break;
        case MenuCommand::kVoip:
            core_.StartVoice();
            break;
        case MenuCommand::kBookEdit:
            // A true result from EditAddressBook ends the program the same way as an accepted
            // exit.
            if (core_.EditAddressBook()) Exit();
            break;
        case MenuCommand::kQuibblyDoc:
            core_.OpenHelpPage(Messenger::HelpPage::kDoc);
            break;
        case MenuCommand::kFaq:
            core_.OpenHelpPage(Messenger::HelpPage::kFaq);
            break;
        case MenuCommand::kBugReport:
            core_.OpenHelpPage(Messenger::HelpPage::kBugReport);
            break;
        case MenuCommand::kWhatsNew:
            core_.OpenHelpPage(Messenger::HelpPage::kWhatsNew);
            break;
        case MenuCommand::kMirrorSite:
            core_.OpenHelpPage(Messenger::HelpPage::kMirror);
            break;
        case MenuCommand::kFirewallTips:
            core_.ShowFirewallTips();
            break;
        case MenuCommand::kAbout:
            core_.ShowAbout();
            break;
        case MenuCommand::kAddressWhois:
            core_.AddressLookUp();
            break;
        case MenuCommand::kShowChatLog:
            core_.ShowChatLog();
            break;
        case MenuCommand::kAutoRecord:
            core_.ToggleAutoRecord();
            break;
        case MenuCommand::kSaveChat:
            core_.SaveChat();
            break;
        case MenuCommand::kSaveWithClear:
            core_.SaveWithClear();
            break;
        case MenuCommand::kWordWrap:
            core_.ToggleWordWrap();
            break;
        case MenuCommand::kOnTop:
            core_.ToggleOnTop();
            break;
        case MenuCommand::kMinimiseToTray:
            core_.ToggleMinimiseToTray();
            break;
        case MenuCommand::kHotKeys:
            core_.ShowHotkeys();
            break;
        case MenuCommand::kUpgrade:
            StartUpgradeCheck();
            break;
        case MenuCommand::kSaveAs:
            core_.SaveChatAs();
            break;
        case MenuCommand::kOpenFile:
            core_.OpenFileIntoChat();
            break;
        case MenuCommand::kPrintChat:
            core_.PrintChat();
            break;
        case MenuCommand::kFind:
            core_.Find();
            break;
        case MenuCommand::kFindNext:
            core_.FindNext();
            break;
        case MenuCommand::kFontSet:
            core_.FontSet();
            break;
        case MenuCommand::kColourSet:
            core_.ColourSet();
            break;
        case MenuCommand::kRunOptions:
            core_.RunOptions();
            break;
        default:
            // The commands of the conversation, logs, tools and help arrive with their features.
            break;
    }
}

void MessengerApp::OnContextMenu(ContextCommand command) {
    switch (command) {
        case ContextCommand::kEnterKeySends:
            core_.ToggleEnterKeyMode();
            break;
        case ContextCommand::kWebSearch:
            core_.WebLookUp(Messenger::WebLookUpKind::kSearch);
            break;
        case ContextCommand::kSpellCheckWord:
            core_.WebLookUp(Messenger::WebLookUpKind::kDictionary);
            break;
        case ContextCommand::kCheckTextSpelling:
            core_.WebLookUp(Messenger::WebLookUpKind::kSpellCheck);
            break;
        default:
            // Every other command, the edit commands among them, goes back to the window
            // unchanged.
            window_.RunEditCommand(command);
            break;
    }
}

// Only the selection in the state changes; nothing is redrawn here.
void MessengerApp::OnPickerChanged(size_t index) { state_.address_book.Select(index); }

void MessengerApp::OnKeyDown(unsigned key) {
    // The key tracker returns a function key only for some key-downs; any other key does nothing.
    if (const std::optional<unsigned> function_key = keys_.KeyDown(key))
        RunFunctionKey(*function_key);
}

void MessengerApp::OnKeyUp(unsigned key) {
    // The tracker is told whether enter_key is 0; the hotkey runs before any send.
    const KeyUpAction action = keys_.KeyUp(key, state_.settings.enter_key == 0);
    if (action.ctrl_key) RunCtrlHotkey(*action.ctrl_key);
    // Skipped once exiting_ is set, so a Ctrl+K that has just called Exit does not also send.
    if (action.send && !exiting_) core_.SendFromPicker();
}

void MessengerApp::RunFunctionKey(unsigned key) {
    // The first five keys from kKeyF1 clear user buttons numbered from 1; e.g. kKeyF1 + 2 clears
    // button 3.
    if (key >= kKeyF1 && key < kKeyF1 + 5) {
        core_.ClearUserButton(static_cast<int>(key - kKeyF1) + 1);
    } else if (key == kKeyF1 + 5) {
        core_.SendToAll();
    } else if (key == kKeyF1 + 6) {
        core_.ToggleSharing();
    } else if (key == kKeyF1 + 7) {
        core_.Find();
    } else if (key == kKeyF9) {
        // Any key not matched above is ignored.
        core_.FindNext();
    }
}

void MessengerApp::RunCtrlHotkey(unsigned key) {
    switch (key) {
        // Ctrl+Enter and Ctrl+S both send.
        case kKeyEnter:
        case 'S':
            core_.SendFromPicker();
            break;
        case 'B':
            core_.TogglePopDown();
            break;
        case 'E':
            core_.ToggleEncryption();
            break;
        case 'Q':
            core_.ResendLast();
            break;
        case 'T':
            core_.StepAwayDelay();
            break;
        case 'U':
            core_.RecoverSent();
            break;
        case 'F':
            core_.SaveSettingsNow();
            break;
        case 'G':
            core_.ToggleSplash();
            break;
        case 'K':
            // Unlike the exit menu item, Ctrl+K does not ask RequestExit; the program always ends.
            core_.ExitMessenger();
            Exit();
            break;
        case 'L':
            BookCommand([](AddressBookOperations& book) { book.SaveAddressBook(); });
            break;
        case 'M':
            window_.Minimise();
            break;
        case 'W':
            BookCommand([](AddressBookOperations& book) { book.RestoreAddressBook(); });
            break;
        case 'D':
            window_.ScrollChatToEnd();
            break;
        case '1':
            core_.UseBuffer1();
            break;
        case '2':
            core_.ClearChat();
            break;
        case 'O':
            core_.ToggleUserLogs();
            break;
        case 'N':
            core_.BackupAll();
            break;
        case 'P':
            core_.StartFileTransfer();
            break;
        case 'R':
            core_.ShowChatLog();
            break;
        case '3':
            core_.TogglePolling();
            break;
        case '4':
            core_.ShowProgramFolder();
            break;
        case '7':
            core_.StockSendFont();
            break;
        case '8':
            core_.RepaintWindow();
            break;
        case '9':
            core_.InsertLineFeeds();
            break;
        case 'H':
            core_.ShowHotkeys();
            break;
        case 'I':
            core_.ChangeIcon();
            break;
        case 'J':
            core_.ToggleSkipLine();
            break;
        // Ctrl with any key not listed does nothing.
        default:
            break;
    }
}

void MessengerApp::OnAltCommand(AltCommand command) {
    if (command == AltCommand::kQuickDelete) {
        BookCommand([](AddressBookOperations& book) { book.QuickDeleteEntry(); });
    } else if (command == AltCommand::kPopulateButton) {
        core_.PopulateButton();
    }
}

void MessengerApp::OnTrayClose() {
    // Ends the program only when the core agrees, as the exit menu item does.
    if (core_.RequestExit()) Exit();
}
