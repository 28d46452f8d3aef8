// `Messenger`: the messenger's start-up, poll cycle, monitoring switch, ports, exit and WAN
// address commands, and the conversation (receiving, sending, cipher switch, user buttons, away
// mode), over `MessengerState`, a `MessengerView`, a `Clock` and real UDP sockets.
//
// Threading: every member runs on the window thread. The front end calls the start-up steps in
// order, then `PollCycle` in a loop until the process ends; menu commands and hotkeys reach the
// members below from inside the view's `WaitSeconds` (the message pump of each pass).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addressbook/address_book_operations.h"
#include "addressbook/host_resolver.h"
#include "common/clock.h"
#include "common/udp_receive.h"
#include "common/wan_address.h"
#include "messenger/messenger_state.h"
#include "messenger/messenger_view.h"
#include "messenger/private_messages.h"
#include "messenger/run_at_start.h"

inline constexpr uint32_t kBeepFrequency = 400;  // Hz, the error beep
inline constexpr uint32_t kBeepMs = 500;
inline constexpr double kStartupPauseSeconds = 2;  // the splash stands at least this long
inline constexpr double kPollWaitSeconds = 0.05;   // each poll pass's message pump
inline constexpr uint32_t kSwitchPauseMs = 200;    // between closing and reopening, timer stops
inline constexpr uint32_t kAddressCheckDelayMs = 600000;  // `AddressCheckTimer`
inline constexpr uint32_t kAwayPauseMs = 200;             // after each away change
inline constexpr uint32_t kAwayWindowShowMs = 1000;       // the default text stands in the editor
inline constexpr double kLanRttAllowanceMs = 50;          // taken off every RTT in LAN mode
inline constexpr int32_t kAwayDelayStepMs = 120000;       // Ctrl+T
inline constexpr int32_t kMaxAwayDelayMs = 900000;

// What the core calls in code that lives elsewhere or has not been written yet. An empty
// function means the behaviour described on it; the front end (or the lead's wiring) fills in
// the real ones.
struct MessengerHooks {
    // The conversation recorder of the logs: one line per received message or echo while Auto
    // Record is on. Nothing until the logs are wired.
    std::function<void(const std::string& line)> record_conversation;

    // This computer's own address for LAN mode; empty when the look-up fails. Default
    // net::LocalAddress.
    std::function<std::string()> local_address;

    // The host name of a dotted address; empty when it is not one or nothing is found.
    // Default net::ReverseLookup.
    std::function<std::string(const std::string& address)> reverse_lookup;

    // Host-name look-ups of "Resolve FQ&DN", of sends to host-name entries and of the address
    // service. Default SystemHostResolver().
    HostResolver* resolver = nullptr;

    // Called between the slices of the address check's waits on the network, so that the
    // window's messages go on being handled. Default: nothing.
    std::function<void()> breathe;

    // "Run &Options": the Run key of the registry, created when missing, else opened for reading
    // and writing; nothing when neither works. Default: nothing (no registry).
    std::function<std::unique_ptr<RunAtStartKey>()> open_run_key;

    // Where the secret key of private messages is kept protected for the user. None: private
    // messages are not offered (nothing private is sent, and private datagrams cannot be read).
    SecretProtector* protector = nullptr;
    // The time for private messages' counters (milliseconds since 1970) and their random bytes;
    // defaults: the system's.
    std::function<uint64_t()> utc_ms;
    std::function<std::optional<std::string>(size_t)> random_bytes;
};

// What the "Private Messages" dialog shows of the picked address-book entry.
struct PrivateContactView {
    std::string name_field;  // "<Bob>"
    std::string address;     // empty when the entry names no reachable address
    PrivateState state = PrivateState::kNotPrivate;
    std::string safety_number;  // once both keys are known
    bool key_change = false;    // a new key waits for acceptance
    // The buttons that make sense now.
    bool can_offer = false;
    bool can_accept = false;
    bool can_stop = false;
};

// The dialog's lines: name, address, state, and the safety number once there is one.
struct PrivateDialogTexts {
    std::string name, address, state, safety_number;
};
PrivateDialogTexts PrivateDialogTextsOf(const PrivateContactView& view);

// What the end of start-up tells the front end.
enum class StartupOutcome {
    kRunning,     // go on with the poll cycle
    kEndProcess,  // a listening socket could not be bound: end the process now, saving nothing
};

// What a `ToggleMonitoring` did.
enum class MonitoringChange {
    kTurnedOn,      // the four sockets are open (a send socket that failed was reported)
    kTurnedOff,     // the sockets are closed and receiving is held off
    kListenFailed,  // turned on, but a listening socket could not be bound: nothing is received
};

// `NormalTitle`: the title a running copy is found by.
std::string NormalTitle();

// The title of a copy in multi-instance mode, which a second copy does not find.
std::string MultiInstanceTitle(PortPair ports);

// Port selection from the command line's port arguments and the saved ports: both arguments
// (non-empty) win and are saved; otherwise a saved pair in which both differ from the defaults
// and neither is 0; otherwise the defaults, saved too. `defaults` is (54538, 54539) in the
// program.
PortPair ChoosePorts(const std::vector<std::string>& arguments, Settings& settings,
                     PortPair defaults = {});

// The stamp of a backup's names: the date with "-" for "/", "_at_", the time with "-" for ":"
// and blanks ("12-11-2012_at_7-05-31-PM").
std::string BackupStamp(std::string_view date, std::string_view time);

// The hotkeys window's text: each line followed by CR LF.
std::string HotkeysText();

// A switch of the settings file shows its new state the same way each time: caption, status,
// and the focus back where the user types.
struct SettingSwitch {
    MenuCommand item;
    std::string_view on_caption, off_caption, on_status, off_status;
};

class Messenger {
  public:
    // `default_ports` are the ports "Restore &Default Ports" and port selection fall back to;
    // tests give free ones so that copies of the suite never collide.
    Messenger(MessengerState& state, MessengerView& view, Clock& clock, MessengerHooks hooks = {},
              PortPair default_ports = {});
    ~Messenger();
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // ---- Start-up. Before these the front end has checked for a running copy (a top-level
    // window titled `NormalTitle`: then the box kAlreadyRunning and exit code 0), started the
    // socket library and built its windows with the title `NormalTitle`. ----

    // All the steps below in order; `arguments` are the command-line words after the program.
    StartupOutcome Start(const std::string& program_folder,
                         const std::vector<std::string>& arguments);

    // The program folder (ending in its separator), the services file, the settings file or
    // its missing-file values, the `NameBox` text; the window layout when a file was read.
    void StartupReadSettings(const std::string& program_folder,
                             const std::vector<std::string>& arguments);
    // The splash window when it is switched on, then a two-second pause in any case.
    void StartupSplash();
    // Away delay, ports, display settings, address book and user buttons, switch captions,
    // away state, title.
    void StartupApplySettings();
    // `IconTimer`, the main window in place of the splash, the opening chat lines.
    void StartupShowWindow();
    // `FetchWanAddress` and the chat lines about its result.
    void StartupFetchAddress();
    // Monitoring on. kEndProcess when a listening socket could not be bound.
    StartupOutcome StartupStartMonitoring();

    // ---- The main loop. ----

    // One pass: a due address check, the away check, at most one datagram from each listening
    // socket (none while `BusyFlag` is set), the status clock, then the wait for the next pass:
    // 0.05 s, longer for a pass that found nothing to do (`WaitForNextPass`).
    void PollCycle();

    // `AddressCheckTimer` has expired: the check runs at the start of the next poll pass, so it
    // never interleaves with a command. Call on the window thread (post from the timer).
    void AddressCheckDue();

    // ---- Display routines every command uses. ----

    void ShowStatus(const std::string& text);
    // 400 Hz for 500 ms, the status text, the focus to the `SendWindow`.
    void StatusBeep(const std::string& text);
    // The text + CR LF (+ CR LF more while Skip a Line is on) at the end of the chat, the
    // oldest lines going from its top first when it would grow past kChatTextLimit.
    void AppendChatLine(const std::string& text);

    // ---- Commands of the start-up, monitoring and exit. ----

    MonitoringChange ToggleMonitoring();
    // Closes the four sockets, holds receiving off and drops a half-built datagram.
    void CloseSockets();
    void RestoreDefaultPorts();
    void ToggleMultiInstance();
    void ToggleSplash();
    // Asks "Are you sure?"; on Yes runs `ExitMessenger` and returns true: the front end then
    // ends the process with exit code 0 at once.
    bool RequestExit();
    // "&Save Changes" and Ctrl+F: the settings file now, with the layout and name in use.
    void SaveSettingsNow();
    // Saves the address book, the settings and the user buttons, in that order, and removes the
    // tray icon. The front end ends the process with exit code 0 right after it returns.
    void ExitMessenger();

    // ---- WAN address, LAN mode and look-ups. ----

    // Asks the CheckIP service for the own address: each received chunk sets `OwnAddress` and
    // `OwnKey` and adds a "Your WAN IP is: " line; failures go to the status bar.
    WanFetchResult FetchWanAddress();
    void CheckAddressNow();
    void ToggleAutoCheck();
    void ForceAddressCheck();
    void ToggleLanMode();
    void ResolveAddressToName();
    void ResolveHostName();

    // ---- Receiving (receive.cpp). The poll cycle hands every datagram here; tests may too. ----

    // A datagram from `ListenSocket1`. Returns true when it was dropped (a banned sender): the
    // pass then leaves the echo socket alone.
    bool ReceiveMessage(const ReceivedDatagram& datagram);
    // A datagram from `ListenSocket2`.
    void ReceiveEcho(const ReceivedDatagram& datagram);

    // ---- Switches of receiving and sending (switches.cpp). ----

    void ToggleBan();
    void ToggleCloak();
    void ToggleSharing();
    void ToggleSound();
    void TogglePopUp();
    void ToggleTimeStamp();
    void ToggleEncryption();
    void ToggleLocalEcho();
    void TogglePopDown();

    // ---- Sending (send.cpp). ----

    // To the address picker's entry (a host-name entry is looked up first).
    void SendFromPicker();
    // To user button `n` (1 to 5).
    void SendToButton(int n);
    // Asks which buttons, then `BroadcastOne` for each of them.
    void SendToAll();
    // One datagram of the send window's text to `destination`, without the checks of a send.
    void BroadcastOne(const std::string& destination);
    // The last sent text back into the send window at the caret.
    void RecoverSent();
    void ResendLast();
    // "Clear &Send": the send window emptied, its font and colours re-applied unless kept.
    void ClearSendWindow();

    // ---- User buttons (user_buttons.cpp). ----

    void LoadUserButtons();
    void SaveUserButtons();
    // `address` and `name_field` trimmed, the name field with its brackets.
    void AssignSenderButton(const std::string& address, const std::string& name_field);
    // Alt+G: the picked address entry onto a button.
    void PopulateButton();
    void ClearUserButtons();
    // F1 to F5: button `n` (1 to 5) after a question.
    void ClearUserButton(int n);

    // ---- Away mode (away.cpp). ----

    void GoAway();
    // The poll cycle's first step: `GoAway` when the armed countdown has run out.
    void CheckAwayCountdown();
    // How long an idle messenger may go without a pass: until the status clock's next second (a
    // minute while the window is hidden) or the away countdown's end, whichever comes first.
    uint32_t RestMs();
    static constexpr uint32_t kHiddenRestMs = 60000;
    void ToggleAway();
    void StepAwayDelay();
    // Start-up: the built-in away text, then the countdown armed when the saved away flag is 1.
    void ArmAwayAtStart();
    // The away-text window's buttons.
    void AwayUse();
    void AwayCancel();
    void AwayClear();

    // ---- Window commands of the menus and Ctrl keys (window_commands.cpp). ----

    // "&Clear Chat" and Ctrl+2.
    void ClearChat();
    // Ctrl+3: pauses the receive poll, or resumes it, with a chat line saying when.
    void TogglePolling();
    // Ctrl+4: the title names the program folder for two seconds.
    void ShowProgramFolder();
    // Ctrl+8.
    void RepaintWindow();
    // Ctrl+9: four line breaks at the chat window's caret.
    void InsertLineFeeds();
    // Ctrl+I: the next of the four icons.
    void ChangeIcon();
    // Ctrl+J: Skip a Line.
    void ToggleSkipLine();
    // "&HotKeys" and Ctrl+H.
    void ShowHotkeys();
    void ToggleWordWrap();
    void ToggleOnTop();
    void ToggleMinimiseToTray();
    // Ctrl+7: the send window keeps the stock font until a font is chosen.
    void StockSendFont();
    // The context menu's "Enter key to Send" item.
    void ToggleEnterKeyMode();

    // ---- Chat logs (chat_logs.cpp). ----

    // One received message's or echo's line (its first character dropped) into the screen
    // file, and into the nickname's log while user logs are on. The default conversation
    // recorder.
    void AutoRecordLine(const std::string& text);
    void ToggleAutoRecord();
    void SaveChat();
    void SaveWithClear();
    // "Show &ChatLog" and Ctrl+R: the screen file at the chat window's caret.
    void ShowChatLog();
    // Ctrl+1.
    void UseBuffer1();
    // Ctrl+O.
    void ToggleUserLogs();
    // The backup's roll-over: the screen file appended to the archive and begun anew.
    void StartNewScreenFile();

    // ---- Companion programs and help (companions.cpp). ----

    void StartPictureViewer();
    // "&FTP Utility" and Ctrl+P: the book saved first, so the tool reads it as it stands.
    void StartFileTransfer();
    void StartWaveRecorder();
    void StartAddressUpdater();
    void StartVoice();
    // Asks, then starts the editor and ends the messenger as Ctrl+K does: true when the front
    // end must now end the process.
    bool EditAddressBook();
    enum class HelpPage { kDoc, kFaq, kBugReport, kWhatsNew, kMirror };
    void OpenHelpPage(HelpPage page);
    void ShowFirewallTips();
    void ShowAbout();
    // The context menu's look-ups of the selected text.
    enum class WebLookUpKind { kSearch, kDictionary, kSpellCheck };
    void WebLookUp(WebLookUpKind kind);
    // "Do IP &WHOIS": the picked entry's address field at the tracing service.
    void AddressLookUp();

    // ---- Save as and Open file (chat_files.cpp). ----

    // "&Save as": the chat window's text into a file the user picks.
    void SaveChatAs();
    // "&Open File": a file the user picks in place of the chat window's text.
    void OpenFileIntoChat();

    // ---- Printing, find, fonts and colours (printing.cpp, find.cpp, pane_commands.cpp). ----

    // "&Print Chat": the chat wrapped to 80 columns, each page its own print job.
    void PrintChat();
    // "&Find" and F8: the send window's text as a whole word in the chat, ignoring case.
    void Find();
    // "Find &Next" and F9.
    void FindNext();
    // "&Font Set": the font and text colour of both panes.
    void FontSet();
    // "&Color Set": the background colour of both panes.
    void ColourSet();

    // ---- Run at Windows start (run_at_start.cpp). ----

    // "Run &Options": adds the registry value that starts the messenger with Windows, or
    // removes it, after asking.
    void RunOptions();

    // ---- Backups (backup.cpp). ----

    // Ctrl+N: the book and settings saved, a new screen file, then stamped copies of the program
    // and its three files in "QB_BACKUPS" and the book's copy "QUIBBLYA.BU".
    void BackupAll();

    // ---- Private messages (private.cpp). ----

    // The contact of the address picker's entry, as the dialog shows it.
    PrivateContactView PrivateContactOfPicker();
    // The dialog's buttons, on the picked entry.
    void OfferPrivate();
    void AcceptPrivate();
    void StopPrivate();

    // ---- For the front end's wiring. ----

    // The current title: `NormalTitle`, or the multi-instance title with the active ports.
    std::string Title() const;

    // The address book commands of the "&IPFile" menu; after each one the front end calls
    // `ShowAddressBook` so the picker shows the result.
    AddressBookOperations& AddressBookCommands() { return *book_operations_; }
    void ShowAddressBook();

    // The automatic check is on (read from its menu caption, which holds its state).
    bool AutoCheckOn();

  private:
    class WanClient;

    bool OpenSendSocket(net::UdpSocket& socket);
    bool OpenListenSocket(net::UdpSocket& socket, int32_t port);
    MonitoringChange TurnMonitoringOn();
    void TurnMonitoringOff();
    void ApplySwitchCaptions();
    std::string TimeNow();
    // "Recorded on DATE at TIME" and the like: the locale's date and time of now.
    std::string DateAtTime(std::string_view lead);
    void AppendChatBlock();
    // Opens `address` with the system's handler of web addresses.
    void OpenAddress(const std::string& address);
    // Starts pf + `check_name`'s command when that program is there, else the not-found box.
    bool StartCompanion(std::string_view check_name, const std::string& command_line,
                        std::string_view missing);

    // Removes the chat's oldest lines when `incoming` more characters would pass the limit.
    void KeepChatWithinLimit(size_t incoming);

    // Receiving.
    // How an echo answers: as a message is answered (privately to a private contact), or with
    // the plain visible text of an offer.
    enum class EchoMode {
        kAnswer,       // a plain message's payload as received (enciphered when encryption is on)
        kAnswerClear,  // a private message's payload, opened
        kPlain,        // an offer's visible text: always plain
    };
    void SendEcho(const std::string& address, const std::string& name_field,
                  const std::string& payload, int32_t sender_key,
                  EchoMode mode = EchoMode::kAnswer);
    // A datagram with a private part arrived on `ListenSocket1` (messages) or `ListenSocket2`.
    void ReceivePrivateMessage(const ReceivedDatagram& datagram,
                               const private_wire::PrivatePart& part);
    void ReceivePrivateEcho(const ReceivedDatagram& datagram,
                            const private_wire::PrivatePart& part);
    // The lines and datagrams of a private-messages step: lines stamped into the chat,
    // datagrams to `address`:P1.
    void ApplyPrivateOutcome(const PrivateMessages::Outcome& outcome, const std::string& address);
    // " [not private]" for a plain datagram from a private contact's address, else empty.
    std::string NotPrivateMark(const std::string& address) const;
    // The private messages, made and read on first use; none without a secret protector.
    PrivateMessages* Private();
    // One of the dialog's buttons on the picked entry: `step` gets the contact's address and name
    // field, our header and our name field.
    using PrivateStep = std::function<PrivateMessages::Outcome(
        PrivateMessages&, const std::string& address, const std::string& name_field,
        const std::string& header, const std::string& own_name_field)>;
    void OnPickedContact(const PrivateStep& step);
    // The picked entry's address and name field.
    std::pair<std::string, std::string> PickedContact();
    // Sends a whole datagram through a connected socket when it is writable: the byte count.
    static int SendWhenWritable(net::UdpSocket& socket, const std::string& datagram);
    void EchoNotSent(const std::string& address, const std::string& name_field);
    // The sender's entry in the address book and on the user buttons.
    void RecordSender(const std::string& address, const std::string& name_field);
    // The pop-up's sound and window.
    void Announce(std::string_view sound);

    // Sending.
    void SendText(const std::string& destination);
    // Connects `SendSocket1` to destination:P1; false when that fails.
    bool ConnectMessageSocket(const std::string& destination);
    // Builds the message of `text` from the current name and address (sealed for a private
    // contact at `destination`, else enciphered when encryption is on), stamps the send time and
    // sends it when the socket is writable: the byte count, 0 when it was not writable, -1 on an
    // error.
    int SendMessageDatagram(const std::string& text, const std::string& destination);
    // The local echo's and the chat's "time + space" prefix while time stamps are on.
    std::string StampPrefix();

    bool FlipSetting(int32_t& value, int32_t on_value, int32_t off_value,
                     const SettingSwitch& texts);
    void ShowUserButtons();
    void SetAwayTiming();
    int64_t ClockSecond();

    MessengerState& state_;
    MessengerView& view_;
    Clock& clock_;
    MessengerHooks hooks_;
    PortPair default_ports_;
    std::unique_ptr<AddressBookOperations> book_operations_;
    // Private messages; none without a secret protector.
    std::unique_ptr<PrivateMessages> private_;
    // What loading its files had to say, shown once the chat window is there.
    std::vector<std::string> private_load_lines_;
    std::vector<std::string> port_arguments_;
    bool splash_shown_ = false;
    bool address_check_due_ = false;
};
