// The UI driver: operates a running Win32 program from another process, as a user would.
//
// Used in-process by the GoogleTest suites that run under Wine (qb_wine_test) and by the
// command-line tool qbdrive.exe. Everything here works by window messages. What the system does
// not carry across processes (a menu's items, a status bar's text, a list item's text) is read
// inside the target, on its own window thread, by a message hook in qbhook.dll beside the driver
// (hook_exchange.h): the driver never starts a thread in the target nor touches its memory, so
// it never interrupts the target in the middle of its own work.
//
// Rules every function keeps:
//  - every wait is bounded (a time-out in milliseconds, polled in steps of kPollMs);
//  - every message that could block is sent with SendMessageTimeout (SendTimeout(), 5 s by
//    default) or posted, so a hung or modal target never hangs a test;
//  - failure is a return value (false, std::nullopt, nullptr), never an exception.
//
// Windows are found by exact title; give a process id to tell apart the windows of copies run
// by tests in parallel (same Wine prefix, same display).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace driver {

// Poll step of every wait.
constexpr DWORD kPollMs = 20;
// Default time-out of the waits that take one.
constexpr DWORD kDefaultWaitMs = 10000;
// How long PressBoxButton waits for a closed box's modal loop to end (its window destroyed).
constexpr DWORD kModalEndGraceMs = 2000;

// The time-out of every sent message (SendMessageTimeout); 5000 ms unless changed.
DWORD SendTimeout();
void SetSendTimeout(DWORD ms);

// How a message that makes the target act (a click, a menu choice, a key, a selection) is
// delivered:
//  - kSend: SendMessageTimeout; the call returns once the target has handled it, so its effect
//    can be checked at once. Fails (false) when the handler does not return within
//    SendTimeout(), for example because it opened a modal box: use kPost for those.
//  - kPost: PostMessage; returns at once. Use it when the action opens a message box or a dialog,
//    then wait for the effect (WaitMessageBox, WaitUntil, WaitText).
enum class Delivery { kSend, kPost };

// Owner of a kernel handle (process, thread, ...): closes it once. Null and
// INVALID_HANDLE_VALUE both mean "none".
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : handle_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    HANDLE release();
    void reset(HANDLE handle = nullptr);

  private:
    HANDLE handle_ = nullptr;
};

// ---- Watchdog ------------------------------------------------------------------------------

// A window thread that stops handling its messages is what Windows shows as "Not Responding".
// While a Process started or adopted here lives, a thread of the driver asks each window thread
// of it (every thread that has shown a visible top-level window) with WM_NULL every
// kWatchPeriodMs and times the answer; an answer that has not come within kStallMs is a stall.
constexpr DWORD kWatchPeriodMs = 250;
constexpr DWORD kStallMs = 2000;

struct Stall {
    std::string program;  // "quibbly.exe (pid 42)"
    std::string step;     // the driver's last step before the stall began
    DWORD waited_ms = 0;  // how long the thread went without answering (at least kStallMs)
};

// What the watchdog saw of one process.
struct WatchReport {
    std::string program;
    unsigned answers = 0;      // WM_NULLs answered
    DWORD longest_ms = 0;      // the longest answer time among them
    std::string longest_step;  // the step before that answer
    std::vector<Stall> stalls;
};

// The step the driver is at, for the watchdog's report: the calls that act on a program
// (Process::Start, Click, ChooseMenu, keys, selections, texts set, boxes pressed, closes) note
// themselves; a test may note a step of its own.
void NoteStep(const std::string& step);
std::string CurrentStep();

// Where stalls go when a Process's watch ends (its destructor, Kill, Detach, another Start):
// called on that thread with each stall. By default each one is printed on stderr; the Wine
// suites make each one a test failure. The watch's summary line (answers, longest answer time)
// always goes to stderr.
void SetStallHandler(std::function<void(const Stall&)> handler);

class Watchdog;

// A program started (or adopted) by a test, watched by the watchdog above while it is held. The
// destructor kills it if it still runs, so a failing test never leaves a stray program behind.
// Programs it starts in turn are not covered: adopt them with Adopt() (see WindowProcessId) to have
// them killed too.
class Process {
  public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept
        : process_(std::move(other.process_)),
          pid_(other.pid_),
          watchdog_(std::move(other.watchdog_)) {
        other.pid_ = 0;
    }
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `exe_path` (a Windows path; it is quoted on the command line) with `arguments`
    // appended as they are, in `working_folder` (empty: the driver's own). A process this object
    // already holds is killed first. False when CreateProcessA fails.
    bool Start(const std::string& exe_path, const std::string& arguments = {},
               const std::string& working_folder = {});
    // Takes ownership of a process that is already running (e.g. one a program restarted).
    bool Adopt(DWORD pid);

    DWORD pid() const { return pid_; }
    HANDLE handle() const { return process_.get(); }
    bool started() const { return process_.valid(); }
    bool Running() const;

    // Waits up to `timeout_ms` for the process to end: its exit code, or nullopt when it still
    // runs (or none was started).
    std::optional<DWORD> WaitExit(DWORD timeout_ms) const;
    // Terminates the process (exit code 1) and waits up to 5 s for it to be gone. True when it
    // is gone afterwards (also when it had already ended).
    bool Kill();
    // Lets go of the process without killing it.
    void Detach();

    // Ends the watchdog's watch of the process and gives what it saw; its stalls then go to
    // nobody else (for a test that makes a program stall on purpose).
    WatchReport EndWatch();

  private:
    void Watch();
    // Ends the watch and hands its stalls to the stall handler.
    void ReportWatch();

    Handle process_;
    DWORD pid_ = 0;
    std::shared_ptr<Watchdog> watchdog_;
};

// Waits until `condition` holds, checking it every kPollMs: true if it did within `timeout_ms`.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms);

// ---- Windows -----------------------------------------------------------------------------

// Which top-level windows a search considers.
enum class Shown {
    kVisibleOnly,  // the usual: a program's window once it is shown
    kAlsoHidden,   // hidden windows too (a helper's invisible window, one closed to the tray)
};

// A top-level window with exactly this title, of process `pid` when pid is not 0; nullptr if
// none.
HWND FindTopWindow(const std::string& title, DWORD pid = 0, Shown shown = Shown::kVisibleOnly);
// The same, waiting up to `timeout_ms` for it to appear. Once found, it also waits (within the
// time-out) until the window's thread answers a message: a window can be found by its title
// during its creation, before its controls exist; the answer comes once the program pumps
// messages, so its controls are there by then.
HWND WaitWindow(const std::string& title, DWORD timeout_ms = kDefaultWaitMs, DWORD pid = 0,
                Shown shown = Shown::kVisibleOnly);
// Waits until `window` is destroyed or hidden: true if it happened within `timeout_ms`.
bool WaitGone(HWND window, DWORD timeout_ms = kDefaultWaitMs);
// Waits until no top-level window with this title (of `pid`, if not 0) remains, hidden or not.
bool WaitNoWindow(const std::string& title, DWORD timeout_ms = kDefaultWaitMs, DWORD pid = 0);

// The process that owns `window` (0 if the window is gone).
DWORD WindowProcessId(HWND window);
// The window's class name ("" if gone).
std::string ClassName(HWND window);
// The control id (GWL_ID) of a child window.
int ControlId(HWND window);
// The window's rectangle in screen coordinates.
std::optional<RECT> WindowRect(HWND window);

// Every descendant of `parent` (children, their children, ...), in EnumChildWindows order.
std::vector<HWND> Descendants(HWND parent);
// The `index`-th descendant (0 is the first) whose class name equals `class_name`, ignoring
// case; nullptr if none.
HWND FindChildByClass(HWND parent, const std::string& class_name, int index = 0);
// The first descendant whose caption equals `caption`, or equals it once every "&" is removed
// from both (so "OK" finds "&OK" and "&Yes" finds "&Yes"); optionally only of one class.
// The caption is the window text the system keeps (GetWindowText), which for buttons and
// statics is what is shown; edits are better found by class or id.
HWND FindChildByCaption(HWND parent, const std::string& caption,
                        const std::string& class_name = {});
// The first descendant with this control id.
HWND FindChildById(HWND parent, int id);

// ---- Texts ------------------------------------------------------------------------------

// The text of a window or a control: a caption, an edit's or a rich edit's contents, a static's
// or a button's caption (WM_GETTEXTLENGTH + WM_GETTEXT).
std::optional<std::string> GetText(HWND window);
// Replaces it (WM_SETTEXT). For an edit this does not send EN_CHANGE to the parent on Windows
// (it does on Wine); type the text (TypeText) where the program reacts to typing.
bool SetText(HWND window, const std::string& text);
// Waits until GetText(window) == expected.
bool WaitText(HWND window, const std::string& expected, DWORD timeout_ms = kDefaultWaitMs);

// Status bar ("msctls_statusbar32"): the number of parts, and one part's text (SB_GETTEXTA, on
// the status bar's own thread).
std::optional<int> StatusParts(HWND status_bar);
std::optional<std::string> StatusText(HWND status_bar, int part = 0);
// Waits until StatusText(status_bar, part) == expected.
bool WaitStatusText(HWND status_bar, int part, const std::string& expected,
                    DWORD timeout_ms = kDefaultWaitMs);

// ---- List boxes and combo boxes ------------------------------------------------------------
// `list` is a "ListBox" or a "ComboBox" (told apart by class name). Single selection only.

std::optional<int> ItemCount(HWND list);
std::optional<std::string> ItemText(HWND list, int index);
std::optional<std::vector<std::string>> Items(HWND list);
// The selected item's index, -1 when none.
std::optional<int> Selection(HWND list);
// Selects item `index` and, as a user's choice would, tells the parent: WM_COMMAND with
// CBN_SELCHANGE (combo box) or LBN_SELCHANGE (list box with LBS_NOTIFY), delivered as asked.
bool Select(HWND list, int index, Delivery delivery = Delivery::kSend);
// Selects the first item whose text is exactly `text`.
bool SelectText(HWND list, const std::string& text, Delivery delivery = Delivery::kSend);

// ---- Buttons -------------------------------------------------------------------------------

// Clicks a button (BM_CLICK): the button sends BN_CLICKED to its parent, a check box toggles.
bool Click(HWND button, Delivery delivery = Delivery::kSend);
// BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2) of a check box or radio button.
std::optional<int> CheckState(HWND button);

// ---- Menus ---------------------------------------------------------------------------------

struct MenuItem {
    UINT id = 0;           // command id (0 for a submenu)
    std::string caption;   // the whole caption, "&Save\tCtrl+S"
    bool checked = false;  // MF_CHECKED
    bool grayed = false;   // MF_GRAYED or MF_DISABLED
    bool submenu = false;  // opens a submenu rather than giving a command
};

// Finds an item of `window`'s menu bar by its captions path, e.g. {"&Network", "&Force IP
// UpDate"}. Each step matches an item's caption exactly ("&" included) or its part before a tab
// (the accelerator text): "&Save" finds "&Save\tCtrl+S".
std::optional<MenuItem> FindMenuItem(HWND window, const std::vector<std::string>& path);
// Chooses a command item, as a user would: WM_COMMAND with the item's id to `window`. Posted
// by default (commands often open boxes). Fails for a submenu, a missing or a greyed item.
bool ChooseMenu(HWND window, const std::vector<std::string>& path,
                Delivery delivery = Delivery::kPost);

// ---- Keys ----------------------------------------------------------------------------------

// One character (WM_CHAR).
bool SendChar(HWND control, char c, Delivery delivery = Delivery::kSend);
// One virtual key pressed and released (WM_KEYDOWN, WM_KEYUP). Posted keys go through the
// target's message loop: its TranslateMessage makes the WM_CHAR of keys that type one (VK_BACK,
// VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE), and its dialog manager sees them. Sent keys reach the
// control's window procedure only, so for those keys the driver sends that WM_CHAR itself,
// between the key-down and the key-up.
bool SendKey(HWND control, UINT virtual_key, Delivery delivery = Delivery::kSend);
// Each character of `text` as WM_CHAR ("\n" is sent as '\r', as the Enter key gives).
bool TypeText(HWND control, const std::string& text, Delivery delivery = Delivery::kSend);
// A key sequence: text typed as characters, with {NAME} for a virtual key: {ENTER} {TAB} {ESC}
// {BACK} {DEL} {INS} {HOME} {END} {LEFT} {RIGHT} {UP} {DOWN} {PGUP} {PGDN} {SPACE} {F1}..{F12},
// or a number {0x41}; "{{}" types "{". False on an unknown name (nothing is sent then).
bool SendKeys(HWND control, const std::string& keys, Delivery delivery = Delivery::kSend);
// The virtual key of a {NAME} of SendKeys, without the braces ("ENTER" -> VK_RETURN).
std::optional<UINT> VirtualKeyByName(const std::string& name);

// ---- Message boxes -------------------------------------------------------------------------

// A visible message box ("#32770" top-level window) of process `pid`, optionally with this
// caption; nullptr if none. Other dialogs are "#32770" windows too: pass the caption to tell.
HWND FindMessageBox(DWORD pid, const std::string& caption = {});
HWND WaitMessageBox(DWORD pid, DWORD timeout_ms = kDefaultWaitMs, const std::string& caption = {});

struct MessageBoxInfo {
    std::string caption;
    std::string text;                  // the static control 0xFFFF
    std::vector<std::string> buttons;  // visible buttons' captions, "&Yes", "&No", "Cancel"
};
std::optional<MessageBoxInfo> ReadMessageBox(HWND box);
// Presses the box's button whose caption is `button` (with or without "&": "Yes" == "&Yes")
// with a posted BM_CLICK, and waits up to `timeout_ms` for the box to be gone.
bool PressBoxButton(HWND box, const std::string& button, DWORD timeout_ms = kDefaultWaitMs);

// ---- Closing -------------------------------------------------------------------------------

// Posts WM_CLOSE, as the title bar's close button would.
bool PostClose(HWND window);
// Posts WM_CLOSE to `window` and waits up to `timeout_ms` for its process to end: the exit
// code, or nullopt if it did not end (or the process could not be opened).
std::optional<DWORD> CloseAndWait(HWND window, DWORD timeout_ms = kDefaultWaitMs);
// Terminates process `pid` (exit code 1) and waits up to 5 s for it to end.
bool KillProcess(DWORD pid);

// Removes the hooks through which the driver reads controls inside other programs (one on each
// window thread it read from). A driver that ends calls it: Wine keeps such a hook after the
// process that set it has ended, and runs it for every message of the hooked thread.
void RemoveHooks();

// ---- Screenshots ---------------------------------------------------------------------------

// Saves a PNG of `window` as shown on screen to `png_path_unix` (a Unix path): ImageMagick's
// `import -window root` cropped to WindowRect(window). Needs the X display Wine runs on (DISPLAY,
// e.g. Xvfb) with Wine's virtual desktop at the root's origin, and /usr/bin/import. Waits up to
// `timeout_ms` for the file. False when the window is gone or no file was made.
bool SaveScreenshot(HWND window, const std::string& png_path_unix, DWORD timeout_ms = 20000);

// The client area of `window` as shown on screen, row by row from the top, one 0x00RRGGBB
// value a pixel; nullopt when it cannot be read (no window, nothing of it on screen).
std::optional<std::vector<uint32_t>> ScreenPixels(HWND window);

// Starts a Unix program from this Wine process and waits for it: `argv` is the Unix command
// (argv[0] a full Unix path). Returns once it has finished, false if it could not be started,
// failed, or took longer than `timeout_ms`. (See driver.cpp for how; only under Wine.)
bool RunUnix(const std::vector<std::string>& argv, DWORD timeout_ms);

}  // namespace driver
