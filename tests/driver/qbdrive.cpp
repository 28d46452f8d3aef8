// qbdrive: the UI driver as a command for shell scripts. Run it with no arguments for its usage.
// Exit code 0 on success, 1 on failure (with a message on stderr).
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

namespace {

// The usage text. The help command prints it to stdout and exits 0. main prints it to stderr and
// returns 1 when qbdrive gets no arguments at all.
constexpr char kUsage[] = R"(usage: qbdrive [OPTIONS] COMMAND ARGUMENTS...

Operates a running Win32 program as a user would (run it with wine, in the program's prefix).

Options, before the command:
  --timeout MS   how long to wait for windows, texts, boxes and exits (default 10000)
  --pid PID      only windows of this process (copies of one program run side by side)
  --post         deliver clicks, menu choices, keys and selections with PostMessage and return
                 at once (needed when the action opens a modal box); the default sends them
                 and returns once the program has handled them (menu choices: always posted
                 unless --send)
  --send         send menu choices too
  --hidden       also find hidden windows (by default only visible ones count)

TITLE is a top-level window's exact title; every command waits for it up to the time-out.
CONTROL names a control anywhere below the window:
  #ID            by control id (decimal, or hex as 0x...)
  CLASS:N        the N-th (from 0) control of class CLASS, e.g. Edit:1
  .              the window itself
  WORD           the control whose caption is WORD (with or without "&"), else the first
                 control of class WORD (Edit, RichEdit20A, ComboBox, ListBox, ...)

Commands:
  wait-window TITLE [MS]            wait for the window; print its process id
  wait-gone TITLE [MS]              wait until no window with this title is left
  get-text TITLE CONTROL            print a control's text (. : the window's caption)
  set-text TITLE CONTROL TEXT       replace it (WM_SETTEXT)
  wait-text TITLE CONTROL TEXT [MS] wait until the control's text is TEXT
  click TITLE CONTROL               click a button (BM_CLICK)
  check-state TITLE CONTROL         print a check box's state: 0, 1 or 2 (indeterminate)
  items TITLE CONTROL               print a list or combo box's items, one a line
  selection TITLE CONTROL           print the selected index (-1: none), a tab, its text
  select TITLE CONTROL INDEX|=TEXT  select an item and notify the program (CBN/LBN_SELCHANGE)
  menu TITLE CAPTION...             choose a menu item by its captions, "&Network" "&Force IP UpDate"
  menu-state TITLE CAPTION...       print the item's caption, checked|unchecked, enabled|grayed
  status TITLE [PART]               print a status bar part (default: every part, one a line)
  keys TITLE CONTROL KEYS           type KEYS: text, and {ENTER} {TAB} {ESC} {BACK} {DEL} {HOME}
                                    {END} {LEFT} {RIGHT} {UP} {DOWN} {F1}..{F12} {0xNN}; {{} is "{"
  box PID|TITLE [MS]                wait for a message box of the process (or of the window
                                    TITLE, or the box captioned TITLE); print caption, then text
  box-buttons PID|TITLE [MS]        print the box's buttons, one a line
  box-press PID|TITLE BUTTON [MS]   press a box's button ("OK", "&Yes" or "Yes") and wait until
                                    the box is gone
  close TITLE [MS]                  close the window (WM_CLOSE), wait for its process to end and
                                    print its exit code
  kill TITLE                        terminate the window's process
  watch TITLE [MS]                  watch the window's process until it ends (or for MS): print
                                    each stall of a window thread of it (no answer within 2 s,
                                    with the step before it) and a summary line; exit code 1
                                    when there was a stall. Steps are shared between qbdrive
                                    runs through the file that QBDRIVE_STEPS names (Unix path)
  minimize TITLE                    minimize the window as its title-bar button does
                                    (WM_SYSCOMMAND SC_MINIMIZE, posted)
  rect TITLE                        print X Y WIDTH HEIGHT in screen coordinates (with Wine's
                                    virtual desktop at 0,0 these are X root-window coordinates)
  screenshot TITLE FILE.png         save a PNG of the window (FILE is a Unix path; needs
                                    ImageMagick's import and the display)
  help                              print this text
)";

// Filled by main's option loop before the command is built. Command keeps only a reference to it,
// so it must outlive the Command.
struct Options {
    // Used by every wait that has no MS argument of its own (see TimeoutAt).
    DWORD timeout = driver::kDefaultWaitMs;
    // Stays 0 unless --pid sets it, and is passed as it is to the window and box lookups and to
    // WaitNoWindow.
    DWORD pid = 0;
    bool post = false;
    // Read only by the menu command. Clicks, selections and keys follow --post through delivery()
    // instead.
    bool send_menu = false;
    driver::Shown shown = driver::Shown::kVisibleOnly;
};

// Failure: a message on stderr; main turns it into exit code 1.
struct Failure {
    // Printed by main after "qbdrive: ", followed by a newline.
    std::string message;
};

// Throws instead of returning, so any check that calls it ends the command. The exception unwinds
// to main's catch, and HookRelease still removes the hooks.
[[noreturn]] void Fail(const std::string& message) {
    throw Failure{message};
}

// Base 0 lets strtoul pick the base from the prefix: "0x1F" gives 31, "010" gives 8, "12" gives
// 12. Empty text is refused first, because strtoul would parse "" as 0 and leave end at the
// terminator.
std::optional<unsigned long> Number(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // The whole text must be consumed: "12a" stops at 'a' and is refused, so a name like "Edit:1x"
    // is not taken as a class index.
    if (!end || *end != '\0')
        return std::nullopt;
    return value;
}

DWORD Milliseconds(const std::string& text) {
    const auto value = Number(text);
    if (!value)
        Fail("not a time in milliseconds: " + text);
    return static_cast<DWORD>(*value);
}

DWORD ProcessId(const std::string& text) {
    const auto value = Number(text);
    if (!value)
        Fail("not a process id: " + text);
    return static_cast<DWORD>(*value);
}

// Runs one command. args_[0] is the command's name and the rest are its arguments. Each failure is
// thrown through Fail, and Run's return value becomes the exit code.
class Command {
  public:
    Command(const Options& options, std::vector<std::string> args)
        : options_(options), args_(std::move(args)) {}

    int Run();

  private:
    // An index past the end fails the command. Optional arguments are therefore read through
    // TimeoutAt or after a size check, never through Arg directly.
    const std::string& Arg(size_t i) const {
        if (i >= args_.size())
            Fail("missing argument; run qbdrive without arguments for help");
        return args_[i];
    }
    // The counts include the command name, so "wait-window TITLE [MS]" is Expect(2, 3).
    void Expect(size_t min, size_t max) const {
        if (args_.size() < min || args_.size() > max) {
            Fail("wrong number of arguments for " + args_[0] + "; run qbdrive for help");
        }
    }
    // The optional time-out argument at `i`, else --timeout.
    DWORD TimeoutAt(size_t i) const {
        // Example: "wait-window Main 500" has args_[2] = "500", so the wait is 500 ms.
        // "wait-window Main" falls back to --timeout.
        return i < args_.size() ? Milliseconds(args_[i]) : options_.timeout;
    }
    // Used by click, select and keys only. The menu command chooses its delivery from send_menu.
    driver::Delivery delivery() const {
        return options_.post ? driver::Delivery::kPost : driver::Delivery::kSend;
    }

    // Waits up to `timeout` for a top-level window with exactly this title, filtered by --pid and
    // --hidden. If none appears, the command fails with the title in the message.
    HWND Window(const std::string& title, DWORD timeout) const {
        HWND window = driver::WaitWindow(title, timeout, options_.pid, options_.shown);
        if (!window)
            Fail("no window \"" + title + "\"");
        return window;
    }
    HWND Window(const std::string& title) const { return Window(title, options_.timeout); }

    HWND Control(HWND window, const std::string& control_name) const;
    HWND Box(const std::string& who, DWORD timeout) const;

    const Options& options_;
    std::vector<std::string> args_;
};

// The forms are tried in a fixed order: ".", then "#ID", then "CLASS:N" when the text after the
// last colon is a number, and otherwise caption and then class. "#" alone is too short for an id
// and is looked up as a caption or class.
HWND Command::Control(HWND window, const std::string& control_name) const {
    HWND control = nullptr;
    if (control_name == ".")
        return window;
    if (control_name.size() > 1 && control_name[0] == '#') {
        const auto id = Number(control_name.substr(1));
        if (!id)
            Fail("bad control id: " + control_name);
        // Example: "#0x3E9" parses to 1001, and the child with control id 1001 is searched for
        // below the window.
        control = driver::FindChildById(window, static_cast<int>(*id));
    } else if (const size_t colon = control_name.rfind(':');
               colon != std::string::npos && Number(control_name.substr(colon + 1))) {
        // rfind takes the last colon. "Edit:1" gives class "Edit" and index 1, and "a:b:2" gives
        // class "a:b" and index 2. The second Number call is known to succeed because the
        // condition above already checked it.
        control =
            driver::FindChildByClass(window, control_name.substr(0, colon),
                                     static_cast<int>(*Number(control_name.substr(colon + 1))));
    } else {
        // The caption is tried before the class. A control captioned "Edit" is found ahead of the
        // first Edit control.
        control = driver::FindChildByCaption(window, control_name);
        if (!control)
            control = driver::FindChildByClass(window, control_name);
    }
    if (!control)
        Fail("no control " + control_name);
    return control;
}

// A numeric `who` is always taken as a process id, even when a window has that number as its
// title. Any other text is polled until the time-out.
HWND Command::Box(const std::string& who, DWORD timeout) const {
    HWND box = nullptr;
    if (const auto pid = Number(who)) {
        box = driver::WaitMessageBox(static_cast<DWORD>(*pid), timeout);
    } else {
        driver::WaitUntil(
            [&] {
                // Re-evaluated on every poll, so a window that appears late, or a box that opens
                // after the window, is still found within `timeout`.
                HWND window = driver::FindTopWindow(who, options_.pid, options_.shown);
                if (!window)
                    return false;
                // The title may be the message box's own caption, since "#32770" is the dialog
                // class. Otherwise the title names a window of the program, and any message box of
                // that window's process counts.
                if (driver::ClassName(window) == "#32770") {
                    // An invisible dialog leaves box null, so the poll goes on until it shows or
                    // the time runs out.
                    box = IsWindowVisible(window) ? window : nullptr;
                } else {
                    box = driver::FindMessageBox(driver::WindowProcessId(window));
                }
                return box != nullptr;
            },
            timeout);
    }
    if (!box)
        Fail("no message box of " + who);
    return box;
}

// Ends each line with "\n" only. main sets stdout to binary, so no "\r" is added.
void Print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
}

// Returns the exit code: 0 after output, or watch's own code. Every failure leaves through Fail
// instead of a return.
int Command::Run() {
    const std::string& name = Arg(0);
    // Unlike running with no arguments, asking for help is a success and goes to stdout.
    if (name == "help" || name == "--help" || name == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (name == "wait-window") {
        Expect(2, 3);
        Print(std::to_string(driver::WindowProcessId(Window(Arg(1), TimeoutAt(2)))));
    } else if (name == "wait-gone") {
        Expect(2, 3);
        // Only --pid narrows this wait. Hidden windows are not filtered by --hidden here.
        if (!driver::WaitNoWindow(Arg(1), TimeoutAt(2), options_.pid)) {
            Fail("window \"" + Arg(1) + "\" is still there");
        }
    } else if (name == "get-text") {
        Expect(3, 3);
        const auto text = driver::GetText(Control(Window(Arg(1)), Arg(2)));
        if (!text)
            Fail("cannot read the text of " + Arg(2));
        Print(*text);
    } else if (name == "set-text") {
        Expect(4, 4);
        if (!driver::SetText(Control(Window(Arg(1)), Arg(2)), Arg(3))) {
            Fail("cannot set the text of " + Arg(2));
        }
    } else if (name == "wait-text") {
        Expect(4, 5);
        HWND control = Control(Window(Arg(1)), Arg(2));
        if (!driver::WaitText(control, Arg(3), TimeoutAt(4))) {
            // The message shows the text the control has now, or "?" when it cannot be read, to
            // make a mismatch visible in test logs.
            Fail("the text of " + Arg(2) + " is \"" + driver::GetText(control).value_or("?") +
                 "\"");
        }
    } else if (name == "click") {
        Expect(3, 3);
        if (!driver::Click(Control(Window(Arg(1)), Arg(2)), delivery())) {
            Fail("click on " + Arg(2) + " failed or timed out (try --post)");
        }
    } else if (name == "check-state") {
        Expect(3, 3);
        const auto state = driver::CheckState(Control(Window(Arg(1)), Arg(2)));
        if (!state)
            Fail("cannot read the state of " + Arg(2));
        Print(std::to_string(*state));
    } else if (name == "items") {
        Expect(3, 3);
        const auto items = driver::Items(Control(Window(Arg(1)), Arg(2)));
        if (!items)
            Fail("cannot read the items of " + Arg(2));
        for (const std::string& item : *items)
            Print(item);
    } else if (name == "selection") {
        Expect(3, 3);
        HWND list = Control(Window(Arg(1)), Arg(2));
        const auto index = driver::Selection(list);
        if (!index)
            Fail("cannot read the selection of " + Arg(2));
        // No selection prints "-1" and a tab with nothing after it. An unreadable item text also
        // prints as empty instead of failing.
        Print(std::to_string(*index) + "\t" +
              (*index >= 0 ? driver::ItemText(list, *index).value_or("") : ""));
    } else if (name == "select") {
        Expect(4, 4);
        HWND list = Control(Window(Arg(1)), Arg(2));
        const std::string& which = Arg(3);
        bool ok = false;
        // Example: "=COM1" selects the item whose text is "COM1", and "2" selects index 2. "="
        // alone asks for an item with empty text.
        if (!which.empty() && which[0] == '=') {
            ok = driver::SelectText(list, which.substr(1), delivery());
        } else if (const auto index = Number(which)) {
            ok = driver::Select(list, static_cast<int>(*index), delivery());
        } else {
            Fail("select takes an index or =TEXT, not " + which);
        }
        if (!ok)
            Fail("cannot select " + which + " in " + Arg(2));
    } else if (name == "menu" || name == "menu-state") {
        // At least one caption is required after the title, and at most 62.
        Expect(3, 64);
        HWND window = Window(Arg(1));
        // Example: `menu Main "&Network" "&Force IP UpDate"` gives the path {"&Network", "&Force
        // IP UpDate"}, one caption per menu level.
        const std::vector<std::string> path(args_.begin() + 2, args_.end());
        const auto item = driver::FindMenuItem(window, path);
        if (!item)
            Fail("no such menu item");
        if (name == "menu-state") {
            Print(item->caption + "\t" + (item->checked ? "checked" : "unchecked") + "\t" +
                  (item->grayed ? "grayed" : "enabled"));
        } else {
            // Both checks come before ChooseMenu, so an item that opens a submenu or is greyed is
            // refused with its own message.
            if (item->submenu)
                Fail("the item opens a submenu");
            if (item->grayed)
                Fail("the item is greyed");
            // --post has no effect here. Menu choices are posted unless --send asks for them to be
            // sent.
            const auto how = options_.send_menu ? driver::Delivery::kSend : driver::Delivery::kPost;
            if (!driver::ChooseMenu(window, path, how))
                Fail("the menu command failed");
        }
    } else if (name == "status") {
        Expect(2, 3);
        HWND status = driver::FindChildByClass(Window(Arg(1)), "msctls_statusbar32");
        if (!status)
            Fail("the window has no status bar");
        const auto parts = driver::StatusParts(status);
        if (!parts)
            Fail("cannot read the status bar");
        int first = 0;
        // Example: 3 parts read parts 0 to 2. When StatusParts reports 0, max(0, 1) - 1 = 0, so
        // part 0 is still read.
        int last = std::max(*parts, 1) - 1;
        if (args_.size() == 3) {
            const auto part = Number(Arg(2));
            if (!part)
                Fail("bad part number " + Arg(2));
            // A single part N sets first = last = N. It is not checked against the part count
            // here, and StatusText decides whether it can be read.
            first = last = static_cast<int>(*part);
        }
        for (int part = first; part <= last; ++part) {
            const auto text = driver::StatusText(status, part);
            if (!text)
                Fail("cannot read status bar part " + std::to_string(part));
            Print(*text);
        }
    } else if (name == "keys") {
        Expect(4, 4);
        if (!driver::SendKeys(Control(Window(Arg(1)), Arg(2)), Arg(3), delivery())) {
            Fail("cannot send the keys (unknown {NAME}, or the program did not answer)");
        }
    } else if (name == "box") {
        Expect(2, 3);
        // Prints exactly two lines, the caption and then the text, so a script can read them in
        // order.
        const auto info = driver::ReadMessageBox(Box(Arg(1), TimeoutAt(2)));
        if (!info)
            Fail("cannot read the message box");
        Print(info->caption);
        Print(info->text);
    } else if (name == "box-buttons") {
        Expect(2, 3);
        const auto info = driver::ReadMessageBox(Box(Arg(1), TimeoutAt(2)));
        if (!info)
            Fail("cannot read the message box");
        for (const std::string& button : info->buttons)
            Print(button);
    } else if (name == "box-press") {
        Expect(3, 4);
        // One time-out covers both finding the box and waiting for it to go away.
        const DWORD timeout = TimeoutAt(3);
        if (!driver::PressBoxButton(Box(Arg(1), timeout), Arg(2), timeout)) {
            Fail("cannot press " + Arg(2) + " (no such button, or the box stayed)");
        }
    } else if (name == "close") {
        Expect(2, 3);
        // Waits up to the time-out for the process to end after WM_CLOSE and prints its exit code.
        const auto code = driver::CloseAndWait(Window(Arg(1)), TimeoutAt(2));
        if (!code)
            Fail("the program did not end");
        Print(std::to_string(*code));
    } else if (name == "kill") {
        Expect(2, 2);
        if (!driver::KillProcess(driver::WindowProcessId(Window(Arg(1))))) {
            Fail("cannot end the process");
        }
    } else if (name == "watch") {
        Expect(2, 3);
        // The order matters: Adopt the window's process, wait for its exit (MS, or INFINITE
        // without one), take the report with EndWatch, and only then Detach.
        driver::Process process;
        if (!process.Adopt(driver::WindowProcessId(Window(Arg(1)))))
            Fail("cannot open the window's process");
        process.WaitExit(args_.size() > 2 ? Milliseconds(Arg(2)) : INFINITE);
        const driver::WatchReport report = process.EndWatch();
        process.Detach();
        for (const driver::Stall& stall : report.stalls) {
            Print("stall: " + std::to_string(stall.waited_ms) + " ms without an answer, after " +
                  stall.step);
        }
        Print(report.program + ": " + std::to_string(report.answers) + " answers, the longest in " +
              std::to_string(report.longest_ms) + " ms");
        // Returns early, because the exit code depends on the report: 1 when any stall was
        // recorded.
        return report.stalls.empty() ? 0 : 1;
    } else if (name == "minimize") {
        Expect(2, 2);
        // Posted, so qbdrive returns without waiting for the program to handle the minimize.
        if (!PostMessageA(Window(Arg(1)), WM_SYSCOMMAND, SC_MINIMIZE, 0)) {
            Fail("cannot minimize the window");
        }
    } else if (name == "rect") {
        Expect(2, 2);
        const auto rect = driver::WindowRect(Window(Arg(1)));
        if (!rect)
            Fail("cannot read the window's rectangle");
        // Width and height come from the corners. For example, left 10 and right 650 give a width
        // of 640.
        Print(std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
              std::to_string(rect->right - rect->left) + " " +
              std::to_string(rect->bottom - rect->top));
    } else if (name == "screenshot") {
        Expect(3, 3);
        // The wait is at least 20000 ms: --timeout 5000 gives 20000, and 30000 stays 30000.
        if (!driver::SaveScreenshot(Window(Arg(1)), Arg(2),
                                    std::max<DWORD>(options_.timeout, 20000))) {
            Fail("no screenshot made (is the window visible, DISPLAY set, import installed?)");
        }
    } else {
        Fail("unknown command " + name + "; run qbdrive without arguments for help");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // "\n", not "\r\n": the output goes to shell scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Goes to stderr with exit 1. HookRelease is not built yet on this path, so RemoveHooks is not
    // called.
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    // However it ends, no hook of this run stays behind in the programs it read from.
    struct HookRelease {
        // release is declared outside the try. Its destructor therefore runs after a normal return
        // and after the catch branch alike.
        ~HookRelease() { driver::RemoveHooks(); }
    } release;
    try {
        Options options;
        size_t i = 0;
        // Options are read only before the command. The loop stops at the first argument that does
        // not start with "--", or at "--help", which Run handles as a command. Example: "--timeout
        // 500 --post click Main OK" leaves i = 3.
        for (; i < args.size() && args[i].rfind("--", 0) == 0 && args[i] != "--help"; ++i) {
            if (args[i] == "--post") {
                options.post = true;
            } else if (args[i] == "--hidden") {
                options.shown = driver::Shown::kAlsoHidden;
            } else if (args[i] == "--send") {
                options.send_menu = true;
            } else if (args[i] == "--timeout" && i + 1 < args.size()) {
                // A trailing "--timeout" with no value fails the i + 1 check and is reported as an
                // unknown option.
                options.timeout = Milliseconds(args[++i]);
            } else if (args[i] == "--pid" && i + 1 < args.size()) {
                options.pid = ProcessId(args[++i]);
            } else {
                Fail("unknown option " + args[i]);
            }
        }
        // Drops the options, so Command sees the command name at index 0.
        args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
        if (args.empty())
            Fail("no command; run qbdrive without arguments for help");
        return Command(options, std::move(args)).Run();
    } catch (const Failure& failure) {
        // Also reports failures from option parsing, such as a bad --timeout value, since those
        // throw inside the try too.
        std::fprintf(stderr, "qbdrive: %s\n", failure.message.c_str());
        return 1;
    }
}
