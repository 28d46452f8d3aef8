// The UI driver: operates a running Win32 program from another process, as a user would.
#include "tests/driver/driver.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "tests/driver/hook_exchange.h"

namespace driver {

namespace {

std::atomic<DWORD> g_send_timeout{5000};

// Sends a message with the time-out; the result, or nullopt when it timed out or failed.
std::optional<LRESULT> Send(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, msg, wparam, lparam, SMTO_ABORTIFHUNG, SendTimeout(),
                             &result)) {
        return std::nullopt;
    }
    return static_cast<LRESULT>(result);
}

bool Deliver(HWND window, UINT msg, WPARAM wparam, LPARAM lparam, Delivery delivery) {
    if (!IsWindow(window))
        return false;
    if (delivery == Delivery::kPost)
        return PostMessageA(window, msg, wparam, lparam) != 0;
    return Send(window, msg, wparam, lparam).has_value();
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string WithoutAmpersands(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != '&')
            out += c;
    }
    return out;
}

std::string Narrow(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(size - 1));
    return narrow;
}

bool CaptionMatches(const std::string& actual, const std::string& wanted) {
    return actual == wanted || WithoutAmpersands(actual) == WithoutAmpersands(wanted);
}

// The text the system keeps for a window (no message sent, so it never blocks).
std::string WindowCaption(HWND window) {
    char buffer[512] = "";
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// A control as a step names it: its class, and its caption when it has one.
std::string ControlName(HWND control) {
    const std::string caption = WindowCaption(control);
    return ClassName(control) + (caption.empty() ? "" : " \"" + caption + "\"");
}

bool IsComboBox(HWND list) {
    return Lower(ClassName(list)) == "combobox";
}

// ---- Questions answered inside the target (qbhook.dll, see hook_exchange.h) --------------

// The hooks are installed by one thread of the driver that lives as long as the driver: the
// system removes a hook when the thread that installed it ends, and a test may drive from a
// thread of its own.
class HookKeeper {
  public:
    static HookKeeper& Instance() {
        static HookKeeper* keeper = new HookKeeper();  // never destroyed: its thread outlives main
        made_ = true;
        return *keeper;
    }
    // Whether Instance has been made (a driver that read nothing inside has no hooks to remove).
    static bool Made() { return made_; }

    // A hook of the DLL on `thread` (of process `pid`), installed once.
    bool Ensure(DWORD thread, DWORD pid) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto it = hooks_.find(thread); it != hooks_.end() && it->second.pid == pid)
            return true;
        if (!thread_)
            return false;
        request_thread_ = thread;
        request_hook_ = nullptr;
        if (!Ask())
            return false;
        if (request_hook_)
            hooks_[thread] = {pid, request_hook_};
        return request_hook_ != nullptr;
    }

    // Removes every hook installed. Wine keeps a hook on another process's thread after the
    // process that set it has ended, and runs it for every message there: a driver that ends
    // (qbdrive) takes its hooks with it.
    void RemoveAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_ || hooks_.empty())
            return;
        request_thread_ = 0;
        Ask();
        hooks_.clear();
    }

  private:
    static constexpr DWORD kInstallWaitMs = 5000;

    struct Hook {
        DWORD pid = 0;
        HHOOK hook = nullptr;
    };

    // Hands the request to the keeper's thread and waits for it to be done.
    bool Ask() {
        SetEvent(request_.get());
        return WaitForSingleObject(done_.get(), kInstallWaitMs) == WAIT_OBJECT_0;
    }

    HookKeeper()
        : request_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
          done_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        module_ = LoadLibraryA(DllPath().c_str());
        if (module_) {
            proc_ = reinterpret_cast<HOOKPROC>(
                reinterpret_cast<void*>(GetProcAddress(module_, driver_hook::kHookProcName)));
        }
        if (proc_ && request_ && done_)
            thread_.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
    }

    // qbhook.dll beside the driver's own exe (bin/ of the Windows tree).
    static std::string DllPath() {
        char own[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, own, sizeof own);
        std::string path = own;
        return path.substr(0, path.rfind('\\') + 1) + driver_hook::kDllName;
    }

    // The hooks are set and removed on this thread: a request with a thread installs one on
    // it, a request without removes them all.
    static DWORD WINAPI Run(void* self) {
        auto* keeper = static_cast<HookKeeper*>(self);
        for (;;) {
            WaitForSingleObject(keeper->request_.get(), INFINITE);
            if (keeper->request_thread_) {
                keeper->request_hook_ = SetWindowsHookExA(WH_GETMESSAGE, keeper->proc_,
                                                          keeper->module_, keeper->request_thread_);
            } else {
                for (const auto& [thread, hook] : keeper->hooks_)
                    UnhookWindowsHookEx(hook.hook);
            }
            SetEvent(keeper->done_.get());
        }
    }

    std::mutex mutex_;
    Handle request_, done_, thread_;
    HMODULE module_ = nullptr;
    HOOKPROC proc_ = nullptr;
    DWORD request_thread_ = 0;
    HHOOK request_hook_ = nullptr;
    std::map<DWORD, Hook> hooks_;  // hooked thread -> its process and the hook
    static inline std::atomic<bool> made_{false};
};

struct HookAnswer {
    LRESULT result = 0;
    std::string data;
};

// Asks the thread of `window` one question, answered by the hook there within the send
// time-out; nothing when the thread did not take it up in time.
std::optional<HookAnswer> AskInside(HWND window, driver_hook::Kind kind, WPARAM wparam = 0,
                                    UINT message = 0, UINT text_message = 0) {
    static const UINT question = RegisterWindowMessageA(driver_hook::kQuestionMessage);
    static std::atomic<DWORD> counter{0};
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &pid);
    if (thread == 0 || question == 0)
        return std::nullopt;
    if (!HookKeeper::Instance().Ensure(thread, pid))
        return std::nullopt;
    const DWORD number = ++counter;
    char name[64];
    driver_hook::ExchangeName(name, GetCurrentProcessId(), number);
    Handle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      driver_hook::kExchangeSize, name));
    driver_hook::DoneName(name, GetCurrentProcessId(), number);
    Handle done(CreateEventA(nullptr, TRUE, FALSE, name));
    if (!mapping || !done)
        return std::nullopt;
    auto* exchange = static_cast<driver_hook::Exchange*>(
        MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!exchange)
        return std::nullopt;
    const std::unique_ptr<void, decltype(&UnmapViewOfFile)> unmap(exchange, UnmapViewOfFile);
    exchange->kind = kind;
    exchange->window = static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(window));
    exchange->message = message;
    exchange->text_message = text_message;
    exchange->wparam = static_cast<uint32_t>(wparam);
    if (!PostMessageA(window, question, GetCurrentProcessId(), number))
        return std::nullopt;
    // A late answer finds the mapping gone (or writes into a view nobody reads): harmless.
    if (WaitForSingleObject(done.get(), SendTimeout()) != WAIT_OBJECT_0 || !exchange->answered)
        return std::nullopt;
    HookAnswer answer;
    answer.result = exchange->result;
    answer.data.assign(exchange->data, std::min(exchange->size, driver_hook::kDataSize));
    return answer;
}
// Unix path -> the Windows path Wine gives it (Z:\... by default).
std::string DosPathOfUnix(const std::string& unix_path) {
    using Fn = WCHAR*(CDECL*)(const char*);
    static const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (fn) {
        if (WCHAR* wide = fn(unix_path.c_str())) {
            char narrow[MAX_PATH * 2] = "";
            const int n =
                WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
            HeapFree(GetProcessHeap(), 0, wide);
            if (n > 0)
                return narrow;
        }
    }
    std::string path = "Z:" + unix_path;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// One argument quoted for a Windows command line (the rules CommandLineToArgvW reads back).
std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM lparam) {
    reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(window);
    return TRUE;
}

struct BoxSearch {
    DWORD pid;
    const std::string* caption;
    HWND found;
};

BOOL CALLBACK CheckBox(HWND window, LPARAM lparam) {
    auto* search = reinterpret_cast<BoxSearch*>(lparam);
    if (WindowProcessId(window) != search->pid || !IsWindowVisible(window))
        return TRUE;
    if (ClassName(window) != "#32770")
        return TRUE;
    if (!search->caption->empty() && WindowCaption(window) != *search->caption)
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

DWORD SendTimeout() {
    return g_send_timeout.load();
}
void SetSendTimeout(DWORD ms) {
    g_send_timeout.store(ms);
}

// ---- Watchdog ------------------------------------------------------------------------------

namespace {

std::mutex g_step_mutex;
std::string g_step = "(none yet)";

std::mutex g_stall_handler_mutex;
std::function<void(const Stall&)> g_stall_handler;

std::string Describe(const Stall& stall) {
    return "watchdog: " + stall.program + ": its window thread went " +
           std::to_string(stall.waited_ms) + " ms without answering, after the step: " + stall.step;
}

struct WindowOfThread {
    HWND window = nullptr;
    bool visible = false;
};

struct ProcessWindows {
    DWORD pid;
    std::map<DWORD, WindowOfThread> threads;  // a window of each thread, a visible one if any
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM lparam) {
    auto* found = reinterpret_cast<ProcessWindows*>(lparam);
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &pid);
    if (pid != found->pid)
        return TRUE;
    WindowOfThread& slot = found->threads[thread];
    const bool visible = IsWindowVisible(window) != FALSE;
    if (!slot.window || (visible && !slot.visible))
        slot = {window, visible};
    return TRUE;
}

// The program's file name, "quibbly.exe (pid 42)".
std::string ProgramName(DWORD pid) {
    std::string name = "pid " + std::to_string(pid);
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return name;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == pid)
            return std::string(entry.szExeFile) + " (" + name + ")";
    }
    return name;
}

}  // namespace

namespace {

// Shell scripts drive a program with one qbdrive run a step: the runs share the step through
// the file that QBDRIVE_STEPS names (a Unix path), so that a watching qbdrive names it too.
std::string StepFile() {
    static const std::string path = [] {
        char value[MAX_PATH] = "";
        const DWORD length = GetEnvironmentVariableA("QBDRIVE_STEPS", value, sizeof value);
        return length > 0 && length < sizeof value ? DosPathOfUnix(value) : std::string();
    }();
    return path;
}

}  // namespace

void NoteStep(const std::string& step) {
    std::lock_guard<std::mutex> lock(g_step_mutex);
    g_step = step;
    if (!StepFile().empty()) {
        Handle file(CreateFileA(StepFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (file)
            WriteFile(file.get(), step.data(), static_cast<DWORD>(step.size()), &written, nullptr);
    }
}

std::string CurrentStep() {
    std::lock_guard<std::mutex> lock(g_step_mutex);
    if (!StepFile().empty()) {
        Handle file(CreateFileA(StepFile().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
        char text[1024] = "";
        DWORD read = 0;
        if (file && ReadFile(file.get(), text, sizeof text - 1, &read, nullptr))
            return std::string(text, read);
    }
    return g_step;
}

void SetStallHandler(std::function<void(const Stall&)> handler) {
    std::lock_guard<std::mutex> lock(g_stall_handler_mutex);
    g_stall_handler = std::move(handler);
}

// Watches one process from a thread of its own (see the header).
class Watchdog {
  public:
    explicit Watchdog(DWORD pid) : pid_(pid), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        report_.program = ProgramName(pid);
    }

    static std::shared_ptr<Watchdog> Start(DWORD pid) {
        auto watchdog = std::make_shared<Watchdog>(pid);
        auto* share = new std::shared_ptr<Watchdog>(watchdog);
        watchdog->thread_.reset(CreateThread(nullptr, 0, Run, share, 0, nullptr));
        if (!watchdog->thread_)
            delete share;
        return watchdog;
    }

    // Ends the watch (a stall still going on ends with it) and gives what it saw.
    WatchReport Stop() {
        SetEvent(stop_.get());
        // The thread may be inside one ask of up to kStallMs.
        if (thread_)
            WaitForSingleObject(thread_.get(), kStallMs + 3000);
        std::lock_guard<std::mutex> lock(mutex_);
        const ULONGLONG now = GetTickCount64();
        for (const auto& [thread, episode] : stalled_)
            report_.stalls.push_back(
                Stall{report_.program, episode.step, static_cast<DWORD>(now - episode.since)});
        stalled_.clear();
        const std::string longest = report_.answers == 0
                                        ? std::string()
                                        : ", the longest in " + std::to_string(report_.longest_ms) +
                                              " ms (after the step: " + report_.longest_step + ")";
        std::fprintf(stderr, "watchdog: %s: %u answers%s, %u stalls\n", report_.program.c_str(),
                     report_.answers, longest.c_str(),
                     static_cast<unsigned>(report_.stalls.size()));
        WatchReport report = std::move(report_);
        report_ = WatchReport{};
        report_.program = report.program;
        return report;
    }

  private:
    struct Episode {
        ULONGLONG since = 0;
        std::string step;
    };

    static DWORD WINAPI Run(void* p) {
        const std::unique_ptr<std::shared_ptr<Watchdog>> share(
            static_cast<std::shared_ptr<Watchdog>*>(p));
        Watchdog& self = **share;
        while (WaitForSingleObject(self.stop_.get(), kWatchPeriodMs) == WAIT_TIMEOUT)
            self.Pass();
        return 0;
    }

    // One round: every window thread of the process asked once.
    void Pass() {
        ProcessWindows found{pid_, {}};
        EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&found));
        for (auto it = watched_.begin(); it != watched_.end();) {
            it = found.threads.count(*it) ? std::next(it) : watched_.erase(it);
        }
        for (const auto& [thread, window] : found.threads) {
            // Threads with only hidden windows are helpers (sound, sockets) until they show one.
            if (window.visible)
                watched_.insert(thread);
            if (watched_.count(thread))
                Ask(thread, window.window);
        }
    }

    void Ask(DWORD thread, HWND window) {
        const std::string step = CurrentStep();
        const ULONGLONG start = GetTickCount64();
        DWORD_PTR ignored = 0;
        const bool answered =
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kStallMs, &ignored) != 0;
        const ULONGLONG now = GetTickCount64();
        const DWORD took = static_cast<DWORD>(now - start);
        if (!answered && !IsWindow(window))
            return;  // the window went away meanwhile: nothing to say about its thread
        std::lock_guard<std::mutex> lock(mutex_);
        const auto stalled = stalled_.find(thread);
        if (answered && took < kStallMs) {
            ++report_.answers;
            if (took >= report_.longest_ms) {
                report_.longest_ms = took;
                report_.longest_step = step;
            }
            if (stalled != stalled_.end()) {
                report_.stalls.push_back(Stall{report_.program, stalled->second.step,
                                               static_cast<DWORD>(now - stalled->second.since)});
                std::fprintf(stderr, "%s\n", Describe(report_.stalls.back()).c_str());
                stalled_.erase(stalled);
            }
            return;
        }
        if (stalled == stalled_.end()) {
            stalled_[thread] = Episode{start, step};
            std::fprintf(stderr,
                         "watchdog: %s: its window thread has not answered for %lu ms, "
                         "after the step: %s\n",
                         report_.program.c_str(), static_cast<unsigned long>(took), step.c_str());
        }
    }

    const DWORD pid_;
    Handle stop_;
    Handle thread_;
    std::set<DWORD> watched_;  // the watch thread's own
    std::mutex mutex_;
    WatchReport report_;
    std::map<DWORD, Episode> stalled_;
};

// ---- Handle, Process ----------------------------------------------------------------------

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

HANDLE Handle::release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
}

void Handle::reset(HANDLE handle) {
    if (valid())
        CloseHandle(handle_);
    handle_ = handle;
}

Process::~Process() {
    Kill();
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Kill();
        process_ = std::move(other.process_);
        pid_ = other.pid_;
        watchdog_ = std::move(other.watchdog_);
        other.pid_ = 0;
    }
    return *this;
}

void Process::Watch() {
    watchdog_ = Watchdog::Start(pid_);
}

WatchReport Process::EndWatch() {
    if (!watchdog_)
        return {};
    const std::shared_ptr<Watchdog> watchdog = std::move(watchdog_);
    return watchdog->Stop();
}

void Process::ReportWatch() {
    const WatchReport report = EndWatch();
    std::lock_guard<std::mutex> lock(g_stall_handler_mutex);
    for (const Stall& stall : report.stalls) {
        if (g_stall_handler)
            g_stall_handler(stall);
        else
            std::fprintf(stderr, "%s\n", Describe(stall).c_str());
    }
}

bool Process::Start(const std::string& exe_path, const std::string& arguments,
                    const std::string& working_folder) {
    Kill();
    NoteStep("start " + exe_path.substr(exe_path.find_last_of("\\/") + 1) +
             (arguments.empty() ? "" : " " + arguments));
    std::string command_line = "\"" + exe_path + "\"";
    if (!arguments.empty())
        command_line += " " + arguments;
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(command_line.begin(), command_line.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exe_path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        working_folder.empty() ? nullptr : working_folder.c_str(), &startup,
                        &info)) {
        return false;
    }
    CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    pid_ = info.dwProcessId;
    Watch();
    return true;
}

bool Process::Adopt(DWORD pid) {
    Kill();
    process_.reset(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE,
                               FALSE, pid));
    pid_ = process_ ? pid : 0;
    if (process_)
        Watch();
    return process_.valid();
}

bool Process::Running() const {
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(DWORD timeout_ms) const {
    if (!process_)
        return std::nullopt;
    if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code))
        return std::nullopt;
    return code;
}

bool Process::Kill() {
    ReportWatch();
    if (!process_)
        return true;
    if (Running())
        TerminateProcess(process_.get(), 1);
    const bool gone = WaitForSingleObject(process_.get(), 5000) == WAIT_OBJECT_0;
    process_.reset();
    pid_ = 0;
    return gone;
}

void Process::Detach() {
    ReportWatch();
    process_.reset();
    pid_ = 0;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() >= end)
            return false;
        Sleep(kPollMs);
    }
}

// ---- Windows -----------------------------------------------------------------------------

HWND FindTopWindow(const std::string& title, DWORD pid, Shown shown) {
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, nullptr, title.c_str())) != nullptr) {
        if (pid != 0 && WindowProcessId(window) != pid)
            continue;
        if (shown == Shown::kVisibleOnly && !IsWindowVisible(window))
            continue;
        return window;
    }
    return nullptr;
}

HWND WaitWindow(const std::string& title, DWORD timeout_ms, DWORD pid, Shown shown) {
    const ULONGLONG start = GetTickCount64();
    HWND found = nullptr;
    if (!WaitUntil([&] { return (found = FindTopWindow(title, pid, shown)) != nullptr; },
                   timeout_ms)) {
        return nullptr;
    }
    // Ready when its thread answers (see the header); a program still busy within the
    // time-out is returned all the same.
    const ULONGLONG spent = GetTickCount64() - start;
    const DWORD left = spent < timeout_ms ? static_cast<DWORD>(timeout_ms - spent) : 0;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, std::min(left, SendTimeout()),
                        &ignored);
    return found;
}

bool WaitGone(HWND window, DWORD timeout_ms) {
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout_ms);
}

bool WaitNoWindow(const std::string& title, DWORD timeout_ms, DWORD pid) {
    return WaitUntil([&] { return FindTopWindow(title, pid, Shown::kAlsoHidden) == nullptr; },
                     timeout_ms);
}

DWORD WindowProcessId(HWND window) {
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid))
        return 0;
    return pid;
}

std::string ClassName(HWND window) {
    char name[256] = "";
    if (!window || !GetClassNameA(window, name, sizeof name))
        return {};
    return name;
}

int ControlId(HWND window) {
    return static_cast<int>(GetWindowLongPtrA(window, GWLP_ID));
}

std::optional<RECT> WindowRect(HWND window) {
    RECT rect{};
    if (!window || !GetWindowRect(window, &rect))
        return std::nullopt;
    return rect;
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> all;
    if (!parent || !IsWindow(parent))
        return all;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND FindChildByClass(HWND parent, const std::string& class_name, int index) {
    const std::string wanted = Lower(class_name);
    for (HWND child : Descendants(parent)) {
        if (Lower(ClassName(child)) == wanted && index-- == 0)
            return child;
    }
    return nullptr;
}

HWND FindChildByCaption(HWND parent, const std::string& caption, const std::string& class_name) {
    const std::string wanted_class = Lower(class_name);
    for (HWND child : Descendants(parent)) {
        if (!wanted_class.empty() && Lower(ClassName(child)) != wanted_class)
            continue;
        if (CaptionMatches(WindowCaption(child), caption))
            return child;
    }
    return nullptr;
}

HWND FindChildById(HWND parent, int id) {
    for (HWND child : Descendants(parent)) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}

// ---- Texts ------------------------------------------------------------------------------

std::optional<std::string> GetText(HWND window) {
    if (!IsWindow(window))
        return std::nullopt;
    const auto length = Send(window, WM_GETTEXTLENGTH, 0, 0);
    if (!length || *length < 0)
        return std::nullopt;
    // Room for a text that grew in between, and the terminator.
    std::vector<char> buffer(static_cast<size_t>(*length) + 64, '\0');
    const auto copied =
        Send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (!copied)
        return std::nullopt;
    buffer.back() = '\0';
    return std::string(buffer.data());
}

bool SetText(HWND window, const std::string& text) {
    if (!IsWindow(window))
        return false;
    NoteStep("set the text of " + ControlName(window) + " to \"" + text + "\"");
    const auto result = Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return result && *result == TRUE;
}

bool WaitText(HWND window, const std::string& expected, DWORD timeout_ms) {
    return WaitUntil([&] { return GetText(window) == expected; }, timeout_ms);
}

std::optional<int> StatusParts(HWND status_bar) {
    if (!IsWindow(status_bar))
        return std::nullopt;
    // With no array (lParam 0) SB_GETPARTS only counts, so nothing needs marshalling.
    const auto parts = Send(status_bar, SB_GETPARTS, 0, 0);
    if (!parts)
        return std::nullopt;
    return static_cast<int>(*parts);
}

std::optional<std::string> StatusText(HWND status_bar, int part) {
    if (!IsWindow(status_bar) || part < 0 || part > 255)
        return std::nullopt;
    const auto parts = StatusParts(status_bar);
    if (!parts || part >= std::max(*parts, 1))
        return std::nullopt;
    // SB_GETTEXTA is not marshalled across processes: the status bar's own thread reads it.
    const auto answer = AskInside(status_bar, driver_hook::kStatusText, part);
    if (!answer)
        return std::nullopt;
    return answer->data;
}

bool WaitStatusText(HWND status_bar, int part, const std::string& expected, DWORD timeout_ms) {
    return WaitUntil([&] { return StatusText(status_bar, part) == expected; }, timeout_ms);
}

// ---- List boxes and combo boxes ------------------------------------------------------------

std::optional<int> ItemCount(HWND list) {
    if (!IsWindow(list))
        return std::nullopt;
    const auto count = Send(list, IsComboBox(list) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    if (!count || *count < 0)
        return std::nullopt;
    return static_cast<int>(*count);
}

std::optional<std::string> ItemText(HWND list, int index) {
    if (!IsWindow(list) || index < 0)
        return std::nullopt;
    const bool combo = IsComboBox(list);
    // Read on the control's own thread: across processes Wine 8 answers the "A" form of
    // LB_GETTEXT with UTF-16, and a control that is not a standard one gets no marshalling at
    // all. The "W" form gives UTF-16 on Windows and on Wine alike.
    const auto answer =
        AskInside(list, driver_hook::kItemTextW, static_cast<WPARAM>(index),
                  combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, combo ? CB_GETLBTEXT : LB_GETTEXT);
    if (!answer || answer->result < 0)
        return std::nullopt;
    std::wstring wide(answer->data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), answer->data.data(), wide.size() * sizeof(wchar_t));
    return Narrow(wide.c_str());
}

std::optional<std::vector<std::string>> Items(HWND list) {
    const auto count = ItemCount(list);
    if (!count)
        return std::nullopt;
    std::vector<std::string> items;
    for (int i = 0; i < *count; ++i) {
        auto text = ItemText(list, i);
        if (!text)
            return std::nullopt;
        items.push_back(std::move(*text));
    }
    return items;
}

std::optional<int> Selection(HWND list) {
    if (!IsWindow(list))
        return std::nullopt;
    const auto selected = Send(list, IsComboBox(list) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (!selected)
        return std::nullopt;
    return *selected < 0 ? -1 : static_cast<int>(*selected);
}

bool Select(HWND list, int index, Delivery delivery) {
    NoteStep("select item " + std::to_string(index) + " of " + ControlName(list));
    const auto count = ItemCount(list);
    if (!count || index < 0 || index >= *count)
        return false;
    const bool combo = IsComboBox(list);
    const auto selected = Send(list, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
    if (!selected || *selected != index)
        return false;
    const bool notifies = combo || (GetWindowLongA(list, GWL_STYLE) & LBS_NOTIFY) != 0;
    if (!notifies)
        return true;
    HWND parent = GetParent(list);
    if (!parent)
        return false;
    const WPARAM wparam =
        MAKEWPARAM(static_cast<WORD>(ControlId(list)), combo ? CBN_SELCHANGE : LBN_SELCHANGE);
    return Deliver(parent, WM_COMMAND, wparam, reinterpret_cast<LPARAM>(list), delivery);
}

bool SelectText(HWND list, const std::string& text, Delivery delivery) {
    const auto items = Items(list);
    if (!items)
        return false;
    for (size_t i = 0; i < items->size(); ++i) {
        if ((*items)[i] == text)
            return Select(list, static_cast<int>(i), delivery);
    }
    return false;
}

// ---- Buttons -------------------------------------------------------------------------------

bool Click(HWND button, Delivery delivery) {
    NoteStep("click " + ControlName(button));
    return Deliver(button, BM_CLICK, 0, 0, delivery);
}

std::optional<int> CheckState(HWND button) {
    if (!IsWindow(button))
        return std::nullopt;
    const auto state = Send(button, BM_GETCHECK, 0, 0);
    if (!state)
        return std::nullopt;
    return static_cast<int>(*state);
}

// ---- Menus ---------------------------------------------------------------------------------

namespace {

struct MenuLine {
    int depth = 0;
    MenuItem item;
};

// The whole menu bar of `window`, read on the window's own thread (another process's menu can't
// be read from outside under Wine: error 1456).
std::optional<std::vector<MenuLine>> ReadMenuBar(HWND window) {
    const auto answer = AskInside(window, driver_hook::kMenu);
    if (!answer)
        return std::nullopt;
    std::vector<MenuLine> lines;
    const std::string& data = answer->data;
    size_t at = 0;
    while (at + sizeof(driver_hook::MenuRecord) <= data.size()) {
        driver_hook::MenuRecord record;
        std::memcpy(&record, data.data() + at, sizeof record);
        at += sizeof record;
        if (at + record.caption_length > data.size())
            return std::nullopt;
        MenuLine line;
        line.depth = record.depth;
        line.item.caption = data.substr(at, record.caption_length);
        at += record.caption_length;
        line.item.id = record.id;
        line.item.submenu = record.submenu != 0;
        if (record.state != static_cast<uint32_t>(-1)) {
            line.item.checked = (record.state & MF_CHECKED) != 0;
            line.item.grayed = (record.state & (MF_GRAYED | MF_DISABLED)) != 0;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The item at `path` in the lines of a menu bar. Each step matches an item's caption exactly or
// its part before the tab.
std::optional<MenuItem> WalkMenu(const std::vector<MenuLine>& lines,
                                 const std::vector<std::string>& path) {
    size_t begin = 0, end = lines.size();
    for (size_t step = 0; step < path.size(); ++step) {
        const int depth = static_cast<int>(step);
        size_t found = end;
        for (size_t i = begin; i < end; ++i) {
            if (lines[i].depth != depth)
                continue;
            const std::string& caption = lines[i].item.caption;
            if (caption == path[step] || caption.substr(0, caption.find('\t')) == path[step]) {
                found = i;
                break;
            }
        }
        if (found == end)
            return std::nullopt;
        if (step + 1 == path.size())
            return lines[found].item;
        if (!lines[found].item.submenu)
            return std::nullopt;
        // Its items: the lines below it, up to the next one at its depth or above.
        begin = found + 1;
        size_t next = begin;
        while (next < end && lines[next].depth > depth)
            ++next;
        end = next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MenuItem> FindMenuItem(HWND window, const std::vector<std::string>& path) {
    if (!IsWindow(window) || path.empty())
        return std::nullopt;
    const auto lines = ReadMenuBar(window);
    if (!lines)
        return std::nullopt;
    return WalkMenu(*lines, path);
}

bool ChooseMenu(HWND window, const std::vector<std::string>& path, Delivery delivery) {
    std::string step = "menu";
    for (const std::string& caption : path)
        step += (step == "menu" ? " " : " > ") + caption;
    NoteStep(step);
    const auto item = FindMenuItem(window, path);
    if (!item || item->submenu || item->grayed)
        return false;
    return Deliver(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item->id), 0), 0, delivery);
}

// ---- Keys ----------------------------------------------------------------------------------

namespace {

bool DeliverChar(HWND control, char c, Delivery delivery) {
    const WPARAM code = static_cast<unsigned char>(c);
    return Deliver(control, WM_CHAR, code, 1, delivery);
}

bool DeliverKey(HWND control, UINT virtual_key, Delivery delivery) {
    const UINT scan = MapVirtualKeyA(virtual_key, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | static_cast<LPARAM>(scan << 16);
    const LPARAM up = down | (1 << 30) | static_cast<LPARAM>(1u << 31);
    if (!Deliver(control, WM_KEYDOWN, virtual_key, down, delivery))
        return false;
    // Sent keys skip the target's TranslateMessage, so give the character it would have made
    // of the keys that type one (an edit erases on WM_CHAR 8, not on VK_BACK's key-down).
    if (delivery == Delivery::kSend) {
        const UINT c = virtual_key == VK_BACK     ? 0x08
                       : virtual_key == VK_TAB    ? '\t'
                       : virtual_key == VK_RETURN ? '\r'
                       : virtual_key == VK_ESCAPE ? 0x1b
                       : virtual_key == VK_SPACE  ? ' '
                                                  : 0;
        if (c != 0 && !Deliver(control, WM_CHAR, c, down, delivery))
            return false;
    }
    return Deliver(control, WM_KEYUP, virtual_key, up, delivery);
}

}  // namespace

bool SendChar(HWND control, char c, Delivery delivery) {
    NoteStep("type \"" + std::string(1, c) + "\" into " + ControlName(control));
    return DeliverChar(control, c, delivery);
}

bool SendKey(HWND control, UINT virtual_key, Delivery delivery) {
    NoteStep("key " + std::to_string(virtual_key) + " into " + ControlName(control));
    return DeliverKey(control, virtual_key, delivery);
}

bool TypeText(HWND control, const std::string& text, Delivery delivery) {
    NoteStep("type \"" + text + "\" into " + ControlName(control));
    for (char c : text) {
        if (!DeliverChar(control, c == '\n' ? '\r' : c, delivery))
            return false;
    }
    return true;
}

std::optional<UINT> VirtualKeyByName(const std::string& name) {
    static const std::map<std::string, UINT> kKeys = {
        {"ENTER", VK_RETURN},  {"RETURN", VK_RETURN}, {"TAB", VK_TAB},        {"ESC", VK_ESCAPE},
        {"ESCAPE", VK_ESCAPE}, {"BACK", VK_BACK},     {"BACKSPACE", VK_BACK}, {"DEL", VK_DELETE},
        {"DELETE", VK_DELETE}, {"INS", VK_INSERT},    {"INSERT", VK_INSERT},  {"HOME", VK_HOME},
        {"END", VK_END},       {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},    {"UP", VK_UP},
        {"DOWN", VK_DOWN},     {"PGUP", VK_PRIOR},    {"PGDN", VK_NEXT},      {"SPACE", VK_SPACE},
    };
    const std::string upper = [&] {
        std::string s = name;
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    if (const auto it = kKeys.find(upper); it != kKeys.end())
        return it->second;
    if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F') {
        const int n = std::atoi(upper.c_str() + 1);
        if (n >= 1 && n <= 12 && std::to_string(n) == upper.substr(1))
            return VK_F1 + n - 1;
    }
    if (upper.size() > 2 && upper.compare(0, 2, "0X") == 0) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(upper.c_str() + 2, &end, 16);
        if (end && *end == '\0' && value > 0 && value < 256)
            return static_cast<UINT>(value);
    }
    return std::nullopt;
}

bool SendKeys(HWND control, const std::string& keys, Delivery delivery) {
    // Parse everything first, so that a bad name sends nothing.
    struct Stroke {
        bool virtual_key;
        UINT code;
    };
    std::vector<Stroke> strokes;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '{') {
            strokes.push_back(
                {false, static_cast<unsigned char>(keys[i] == '\n' ? '\r' : keys[i])});
            continue;
        }
        if (keys.compare(i, 3, "{{}") == 0) {
            strokes.push_back({false, '{'});
            i += 2;
            continue;
        }
        const size_t close = keys.find('}', i);
        if (close == std::string::npos)
            return false;
        const auto key = VirtualKeyByName(keys.substr(i + 1, close - i - 1));
        if (!key)
            return false;
        strokes.push_back({true, *key});
        i = close;
    }
    NoteStep("keys \"" + keys + "\" into " + ControlName(control));
    for (const Stroke& s : strokes) {
        const bool ok = s.virtual_key ? DeliverKey(control, s.code, delivery)
                                      : DeliverChar(control, static_cast<char>(s.code), delivery);
        if (!ok)
            return false;
    }
    return true;
}

// ---- Message boxes -------------------------------------------------------------------------

HWND FindMessageBox(DWORD pid, const std::string& caption) {
    BoxSearch search{pid, &caption, nullptr};
    EnumWindows(CheckBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitMessageBox(DWORD pid, DWORD timeout_ms, const std::string& caption) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindMessageBox(pid, caption)) != nullptr; }, timeout_ms);
    return found;
}

std::optional<MessageBoxInfo> ReadMessageBox(HWND box) {
    if (!IsWindow(box))
        return std::nullopt;
    MessageBoxInfo info;
    const auto caption = GetText(box);
    if (!caption)
        return std::nullopt;
    info.caption = *caption;
    if (HWND text = GetDlgItem(box, 0xFFFF)) {
        const auto body = GetText(text);
        if (!body)
            return std::nullopt;
        info.text = *body;
    }
    for (HWND child : Descendants(box)) {
        if (Lower(ClassName(child)) == "button" && IsWindowVisible(child)) {
            info.buttons.push_back(WindowCaption(child));
        }
    }
    return info;
}

bool PressBoxButton(HWND box, const std::string& button, DWORD timeout_ms) {
    if (!IsWindow(box))
        return false;
    HWND target = nullptr;
    for (HWND child : Descendants(box)) {
        if (Lower(ClassName(child)) == "button" && IsWindowVisible(child) &&
            CaptionMatches(WindowCaption(child), button)) {
            target = child;
            break;
        }
    }
    if (!target)
        return false;
    NoteStep("press " + button + " in the box \"" + WindowCaption(box) + "\"");
    // Posted: the box's own modal loop picks it up; the driver never waits inside the target.
    if (!PostMessageA(target, BM_CLICK, 0, 0))
        return false;
    if (!WaitGone(box, timeout_ms))
        return false;
    // A closed box is hidden first and destroyed when its modal loop ends. Until then that loop
    // still takes the program's posted messages, and what the test posts next (a close, a key)
    // would reach the program inside the command that showed the box. So wait for the end too;
    // a dialog that stays hidden to be shown again counts as closed after the grace.
    WaitUntil([&] { return !IsWindow(box); }, kModalEndGraceMs);
    return true;
}

// ---- Closing -------------------------------------------------------------------------------

bool PostClose(HWND window) {
    NoteStep("close \"" + WindowCaption(window) + "\"");
    return IsWindow(window) && PostMessageA(window, WM_CLOSE, 0, 0) != 0;
}

std::optional<DWORD> CloseAndWait(HWND window, DWORD timeout_ms) {
    const DWORD pid = WindowProcessId(window);
    if (pid == 0)
        return std::nullopt;
    Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process || !PostClose(window))
        return std::nullopt;
    if (WaitForSingleObject(process.get(), timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code))
        return std::nullopt;
    return code;
}

bool KillProcess(DWORD pid) {
    // Not through Process: a process only killed needs no watch.
    Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process)
        return false;
    TerminateProcess(process.get(), 1);
    return WaitForSingleObject(process.get(), 5000) == WAIT_OBJECT_0;
}

// ---- Screenshots ---------------------------------------------------------------------------

// How a Wine process runs a Unix program, as measured under Wine 8: CreateProcessA on an ELF
// file (named by its Windows path, e.g. Z:\bin\sh) forks and execs it with the arguments parsed
// from the command line by the Windows rules, and returns TRUE, but with no process handle
// (hProcess is null): there is nothing to wait on. ("start /unix" and winepath go the same way
// and add a cmd.exe in between.) So the command runs under /bin/sh, which writes its exit
// status to a marker file when done; the driver polls for the marker through its Z:\ path.
bool RunUnix(const std::vector<std::string>& argv, DWORD timeout_ms) {
    if (argv.empty())
        return false;
    static std::atomic<unsigned> counter{0};
    char marker[128];
    std::snprintf(marker, sizeof marker, "/tmp/qbdriver-%lu-%u.done", GetCurrentProcessId(),
                  counter++);
    const std::string marker_dos = DosPathOfUnix(marker);
    DeleteFileA(marker_dos.c_str());

    std::string line = QuoteArgument(DosPathOfUnix("/bin/sh")) + " -c " +
                       QuoteArgument(
                           "m=$1; shift; \"$@\" >/dev/null 2>&1; echo $? >\"$m.tmp\"; "
                           "mv -f \"$m.tmp\" \"$m\"") +
                       " sh " + QuoteArgument(marker);
    for (const std::string& arg : argv) {
        line += ' ';
        line += QuoteArgument(arg);
    }
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return false;
    }
    // Null for a Unix program; closed in case a future Wine gives real handles.
    Handle process(info.hProcess);
    Handle thread(info.hThread);

    std::string status;
    const bool done = WaitUntil(
        [&] {
            Handle file(CreateFileA(marker_dos.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
            if (!file)
                return false;
            char text[32] = "";
            DWORD read = 0;
            ReadFile(file.get(), text, sizeof text - 1, &read, nullptr);
            status.assign(text, read);
            return true;
        },
        timeout_ms);
    DeleteFileA(marker_dos.c_str());
    return done && std::atoi(status.c_str()) == 0;
}

bool SaveScreenshot(HWND window, const std::string& png_path_unix, DWORD timeout_ms) {
    const auto rect = WindowRect(window);
    if (!rect || !IsWindowVisible(window))
        return false;
    const long width = rect->right - rect->left;
    const long height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0)
        return false;
    // Above the other windows (best effort: copies run by parallel tests open at the same
    // place), without activating it.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    // Let the target paint what is pending: WM_NULL answered shows its thread is not busy;
    // WM_PAINT comes when its queue is empty, so give it a moment after that.
    if (!Send(window, WM_NULL, 0, 0))
        return false;
    Sleep(100);
    char crop[96];
    std::snprintf(crop, sizeof crop, "%ldx%ld%+ld%+ld", width, height, rect->left, rect->top);
    const std::string png_dos = DosPathOfUnix(png_path_unix);
    DeleteFileA(png_dos.c_str());
    if (!RunUnix({"/usr/bin/import", "-silent", "-window", "root", "-crop", crop, "+repage",
                  png_path_unix},
                 timeout_ms)) {
        return false;
    }
    return GetFileAttributesA(png_dos.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveHooks() {
    if (HookKeeper::Made())
        HookKeeper::Instance().RemoveAll();
}

std::optional<std::vector<uint32_t>> ScreenPixels(HWND window) {
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client))
        return std::nullopt;
    const int width = client.right;
    const int height = client.bottom;
    POINT origin{0, 0};
    if (width <= 0 || height <= 0 || !ClientToScreen(window, &origin))
        return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::optional<std::vector<uint32_t>> pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen && memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY)) {
            GdiFlush();
            const auto* first = static_cast<const uint32_t*>(bits);
            pixels.emplace(first, first + static_cast<size_t>(width) * height);
            for (uint32_t& pixel : *pixels)
                pixel &= 0x00FFFFFFu;
        }
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    if (screen)
        ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace driver
