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

bool IsComboBox(HWND list) {
    return Lower(ClassName(list)) == "combobox";
}

// A copy of a process handle for a call that may outlive its caller's handle.
std::shared_ptr<Handle> SharedCopy(HANDLE process) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return std::make_shared<Handle>(copy);
}

// VirtualAllocEx within the send time-out; nullptr when it failed or came too late (a late
// block stays in the target: freeing it would be another such call).
void* AllocateIn(HANDLE process, size_t size, DWORD protect) {
    const std::shared_ptr<Handle> target = SharedCopy(process);
    if (!target)
        return nullptr;
    return WithinTime<void*>(
               [target, size, protect] {
                   return VirtualAllocEx(target->get(), nullptr, size, MEM_COMMIT | MEM_RESERVE,
                                         protect);
               },
               nullptr)
        .value_or(nullptr);
}

// VirtualFreeEx within the send time-out; a free that comes later still happens.
void FreeIn(HANDLE process, void* address) {
    if (const std::shared_ptr<Handle> target = SharedCopy(process)) {
        WithinTime<BOOL>(
            [target, address] { return VirtualFreeEx(target->get(), address, 0, MEM_RELEASE); },
            nullptr);
    }
}

// A buffer in another process's address space, for the messages the system does not marshal
// (SB_GETTEXTA): the target writes into it, the driver reads it back.
class RemoteBuffer {
  public:
    RemoteBuffer(HWND window, size_t size) : size_(size) {
        const DWORD pid = WindowProcessId(window);
        if (pid == 0)
            return;
        process_.reset(
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (!process_)
            return;
        address_ = AllocateIn(process_.get(), size, PAGE_READWRITE);
        if (address_) {
            // Start from zeros, so a target that writes nothing leaves an empty string.
            std::vector<char> zeros(size, '\0');
            WriteProcessMemory(process_.get(), address_, zeros.data(), size, nullptr);
        }
    }
    ~RemoteBuffer() {
        if (address_)
            FreeIn(process_.get(), address_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool valid() const { return address_ != nullptr; }
    LPARAM lparam() const { return reinterpret_cast<LPARAM>(address_); }
    bool Read(void* into, size_t size) const {
        SIZE_T read = 0;
        return ReadProcessMemory(process_.get(), address_, into, std::min(size, size_), &read) != 0;
    }
    std::optional<std::string> ReadString() const {
        std::vector<char> local(size_ + 1, '\0');
        SIZE_T read = 0;
        if (!ReadProcessMemory(process_.get(), address_, local.data(), size_, &read)) {
            return std::nullopt;
        }
        return std::string(local.data());
    }

  private:
    Handle process_;
    void* address_ = nullptr;
    size_t size_;
};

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
        other.pid_ = 0;
    }
    return *this;
}

bool Process::Start(const std::string& exe_path, const std::string& arguments,
                    const std::string& working_folder) {
    Kill();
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
    return true;
}

bool Process::Adopt(DWORD pid) {
    Kill();
    process_.reset(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE,
                               FALSE, pid));
    pid_ = process_ ? pid : 0;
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
    const auto length = Send(status_bar, SB_GETTEXTLENGTHA, part, 0);
    if (!length)
        return std::nullopt;
    const size_t size = LOWORD(*length) + 64;
    RemoteBuffer buffer(status_bar, size);
    if (!buffer.valid())
        return std::nullopt;
    if (!Send(status_bar, SB_GETTEXTA, part, buffer.lparam()))
        return std::nullopt;
    return buffer.ReadString();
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
    const UINT get_length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT get_text = combo ? CB_GETLBTEXT : LB_GETTEXT;
    // LB_GETTEXT and CB_GETLBTEXT of the standard controls are marshalled across processes, but
    // Wine 8 answers the "A" form with UTF-16 (measured: "Two" arrives as 54 00 77 00 6f 00).
    // The "W" form gives UTF-16 on Windows and on Wine alike, so ask in UTF-16 and convert.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(list, get_length, index, 0, SMTO_ABORTIFHUNG, SendTimeout(),
                             &length) ||
        static_cast<LRESULT>(length) < 0) {
        return std::nullopt;
    }
    // A canary shows whether the text was marshalled into the local buffer.
    constexpr wchar_t kCanary = 0x7f7f;
    std::vector<wchar_t> wide(length + 64, kCanary);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(list, get_text, index, reinterpret_cast<LPARAM>(wide.data()),
                             SMTO_ABORTIFHUNG, SendTimeout(), &copied) ||
        static_cast<LRESULT>(copied) < 0) {
        return std::nullopt;
    }
    if (wide[0] == kCanary && copied > 0) {
        // Untouched: the pointer went through unmarshalled (a control that is not a standard
        // one), so the target wrote into its own memory. Ask again with a buffer there.
        RemoteBuffer remote(list, (length + 64) * sizeof(wchar_t));
        if (!remote.valid())
            return std::nullopt;
        if (!SendMessageTimeoutW(list, get_text, index, remote.lparam(), SMTO_ABORTIFHUNG,
                                 SendTimeout(), &copied)) {
            return std::nullopt;
        }
        if (!remote.Read(wide.data(), (length + 63) * sizeof(wchar_t)))
            return std::nullopt;
        wide[length + 63] = 0;
    } else {
        wide[std::min<size_t>(copied, length + 63)] = 0;
    }
    return Narrow(wide.data());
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

// Starts `start(param)` on a new thread of `process` and returns that thread, or an empty handle
// when it could not be started within the send time-out (a thread made later is let go there).
Handle StartRemoteThread(HANDLE process, LPTHREAD_START_ROUTINE start, void* param) {
    const std::shared_ptr<Handle> target = SharedCopy(process);
    if (!target)
        return Handle();
    const auto thread = WithinTime<HANDLE>(
        [target, start, param] {
            return CreateRemoteThread(target->get(), nullptr, 0, start, param, 0, nullptr);
        },
        [](HANDLE late) {
            if (late)
                CloseHandle(late);
        });
    return Handle(thread.value_or(nullptr));
}

// Calls functions of a DLL inside another process, on a thread of its own there
// (CreateRemoteThread), with up to 8 32-bit arguments; for what only works in the process that
// owns an object. Wine 8 keeps a window's menu in its process: GetMenuItemCount and
// GetMenuStringA on another process's menu fail there (-1, error 1456), while the target can
// read its own menu at any time. 32-bit (i686) targets only, as the suite is.
class RemoteCaller {
  public:
    explicit RemoteCaller(DWORD pid) : pid_(pid) {
        process_.reset(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                       PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                                       SYNCHRONIZE,
                                   FALSE, pid));
        if (!process_)
            return;
        page_ = static_cast<char*>(AllocateIn(process_.get(), kPageSize, PAGE_EXECUTE_READWRITE));
        if (!page_)
            return;
        // DWORD WINAPI stub(Block* b): pushes b->args[b->count - 1] .. b->args[0], calls
        // b->function (stdcall: it pops them) and returns its result (the thread's exit code).
        static const unsigned char kStub[] = {
            0x53,                    // push ebx
            0x8B, 0x5C, 0x24, 0x08,  // mov ebx, [esp+8]       ; the block
            0x8B, 0x4B, 0x04,        // mov ecx, [ebx+4]       ; count
            0x85, 0xC9,              // loop: test ecx, ecx
            0x74, 0x07,              // jz call
            0xFF, 0x74, 0x8B, 0x04,  // push dword [ebx+ecx*4+4] ; args[ecx-1]
            0x49,                    // dec ecx
            0xEB, 0xF5,              // jmp loop
            0xFF, 0x13,              // call: call [ebx]
            0x5B,                    // pop ebx
            0xC2, 0x04, 0x00,        // ret 4
        };
        ok_ = WriteProcessMemory(process_.get(), page_, kStub, sizeof kStub, nullptr) != 0;
    }
    ~RemoteCaller() {
        // A call that timed out may still run there: then the page stays, rather than be freed
        // under it.
        if (page_ && !busy_)
            FreeIn(process_.get(), page_);
    }
    RemoteCaller(const RemoteCaller&) = delete;
    RemoteCaller& operator=(const RemoteCaller&) = delete;

    bool valid() const { return ok_ && !busy_; }
    // The remote address of a scratch area for strings, kDataSize bytes.
    DWORD data() const {
        return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(page_ + kDataOffset));
    }
    static constexpr size_t kDataSize = 2048;

    std::optional<DWORD> Call(const char* module, const char* function,
                              std::initializer_list<DWORD> args) {
        if (!valid() || args.size() > 8)
            return std::nullopt;
        const auto address = RemoteAddress(module, function);
        if (!address)
            return std::nullopt;
        DWORD block[10] = {*address, static_cast<DWORD>(args.size())};
        size_t i = 2;
        for (DWORD arg : args)
            block[i++] = arg;
        if (!WriteProcessMemory(process_.get(), page_ + kBlockOffset, block, sizeof block,
                                nullptr)) {
            return std::nullopt;
        }
        Handle thread = StartRemoteThread(
            process_.get(), reinterpret_cast<LPTHREAD_START_ROUTINE>(page_), page_ + kBlockOffset);
        if (!thread) {
            // A creation still pending may yet run the call there: the page stays.
            busy_ = true;
            return std::nullopt;
        }
        if (WaitForSingleObject(thread.get(), SendTimeout()) != WAIT_OBJECT_0) {
            busy_ = true;
            return std::nullopt;
        }
        DWORD result = 0;
        if (!GetExitCodeThread(thread.get(), &result))
            return std::nullopt;
        return result;
    }

    std::optional<std::string> ReadData() const {
        char text[kDataSize + 1] = "";
        if (!ReadProcessMemory(process_.get(), page_ + kDataOffset, text, kDataSize, nullptr)) {
            return std::nullopt;
        }
        return std::string(text);
    }

  private:
    static constexpr size_t kPageSize = 4096;
    static constexpr size_t kBlockOffset = 64;
    static constexpr size_t kDataOffset = 1024;

    // The function's address in the target: its offset in the module, from the module's base
    // there (the same as here in practice, but not assumed).
    std::optional<DWORD> RemoteAddress(const char* module, const char* function) {
        HMODULE local = GetModuleHandleA(module);
        if (!local)
            local = LoadLibraryA(module);
        if (!local)
            return std::nullopt;
        const auto proc = reinterpret_cast<UINT_PTR>(GetProcAddress(local, function));
        if (!proc)
            return std::nullopt;
        const UINT_PTR offset = proc - reinterpret_cast<UINT_PTR>(local);
        const auto base = RemoteModuleBase(module);
        if (!base)
            return std::nullopt;
        return static_cast<DWORD>(*base + offset);
    }

    std::optional<UINT_PTR> RemoteModuleBase(const std::string& module) {
        if (const auto it = bases_.find(module); it != bases_.end())
            return it->second;
        Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid_));
        if (!snapshot)
            return std::nullopt;
        MODULEENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Module32First(snapshot.get(), &entry); more;
             more = Module32Next(snapshot.get(), &entry)) {
            if (Lower(entry.szModule) == Lower(module)) {
                const auto base = reinterpret_cast<UINT_PTR>(entry.modBaseAddr);
                bases_[module] = base;
                return base;
            }
        }
        return std::nullopt;
    }

    DWORD pid_;
    Handle process_;
    char* page_ = nullptr;
    bool ok_ = false;
    bool busy_ = false;
    std::map<std::string, UINT_PTR> bases_;
};

// Reads a menu with the user32 functions: here when the system allows it (Windows), else in the
// menu's own process through RemoteCaller (Wine).
class MenuReader {
  public:
    MenuReader(HWND window) : window_(window) {}

    HMENU Bar() const { return GetMenu(window_); }

    std::optional<int> Count(HMENU menu) {
        if (!remote_) {
            const int count = GetMenuItemCount(menu);
            if (count >= 0)
                return count;
            remote_ = std::make_unique<RemoteCaller>(WindowProcessId(window_));
        }
        const auto count = Remote("GetMenuItemCount", {Arg(menu)});
        if (!count || static_cast<int>(*count) < 0)
            return std::nullopt;
        return static_cast<int>(*count);
    }
    std::optional<std::string> Caption(HMENU menu, int position) {
        if (!remote_) {
            char text[512] = "";
            GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
            return std::string(text);
        }
        const auto length = Remote(
            "GetMenuStringA", {Arg(menu), static_cast<DWORD>(position), remote_->data(),
                               static_cast<DWORD>(RemoteCaller::kDataSize - 1), MF_BYPOSITION});
        if (!length)
            return std::nullopt;
        if (*length == 0)
            return std::string();  // a separator: nothing was written
        auto text = remote_->ReadData();
        if (text && text->size() > *length)
            text->resize(*length);
        return text;
    }
    std::optional<UINT> State(HMENU menu, int position) {
        if (!remote_)
            return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        return Remote("GetMenuState", {Arg(menu), static_cast<DWORD>(position), MF_BYPOSITION});
    }
    std::optional<HMENU> SubMenu(HMENU menu, int position) {
        if (!remote_)
            return GetSubMenu(menu, position);
        const auto sub = Remote("GetSubMenu", {Arg(menu), static_cast<DWORD>(position)});
        if (!sub)
            return std::nullopt;
        return reinterpret_cast<HMENU>(static_cast<UINT_PTR>(*sub));
    }
    std::optional<UINT> Id(HMENU menu, int position) {
        if (!remote_)
            return GetMenuItemID(menu, position);
        return Remote("GetMenuItemID", {Arg(menu), static_cast<DWORD>(position)});
    }

  private:
    static DWORD Arg(HMENU menu) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(menu)); }
    std::optional<DWORD> Remote(const char* function, std::initializer_list<DWORD> args) {
        if (!remote_ || !remote_->valid())
            return std::nullopt;
        return remote_->Call("user32.dll", function, args);
    }

    HWND window_;
    std::unique_ptr<RemoteCaller> remote_;
};

}  // namespace

namespace {

// The item at `path`, or nothing; `unread` tells a read that failed from a path not there.
std::optional<MenuItem> WalkMenu(HWND window, const std::vector<std::string>& path, bool& unread) {
    MenuReader reader(window);
    HMENU menu = reader.Bar();
    for (size_t step = 0; step < path.size(); ++step) {
        if (!menu)
            return std::nullopt;
        const auto count = reader.Count(menu);
        if (!count) {
            unread = true;
            return std::nullopt;
        }
        bool found = false;
        for (int i = 0; i < *count && !found; ++i) {
            const auto caption = reader.Caption(menu, i);
            if (!caption) {
                unread = true;
                return std::nullopt;
            }
            const std::string before_tab = caption->substr(0, caption->find('\t'));
            if (*caption != path[step] && before_tab != path[step])
                continue;
            found = true;
            const auto submenu = reader.SubMenu(menu, i);
            if (!submenu) {
                unread = true;
                return std::nullopt;
            }
            if (step + 1 < path.size()) {
                menu = *submenu;
                continue;
            }
            const auto state = reader.State(menu, i);
            if (!state) {
                unread = true;
                return std::nullopt;
            }
            MenuItem item;
            item.caption = *caption;
            item.submenu = *submenu != nullptr;
            if (!item.submenu) {
                const auto id = reader.Id(menu, i);
                if (!id) {
                    unread = true;
                    return std::nullopt;
                }
                item.id = *id;
            }
            if (*state != static_cast<UINT>(-1)) {
                item.checked = (*state & MF_CHECKED) != 0;
                item.grayed = (*state & (MF_GRAYED | MF_DISABLED)) != 0;
            }
            return item;
        }
        if (!found)
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MenuItem> FindMenuItem(HWND window, const std::vector<std::string>& path) {
    if (!IsWindow(window) || path.empty())
        return std::nullopt;
    // A read that failed (under Wine: a call in the program's process that came too late) is
    // tried once more with a fresh reader; a path that is not there is not.
    bool unread = false;
    std::optional<MenuItem> item = WalkMenu(window, path, unread);
    if (unread)
        item = WalkMenu(window, path, unread);
    return item;
}

bool ChooseMenu(HWND window, const std::vector<std::string>& path, Delivery delivery) {
    const auto item = FindMenuItem(window, path);
    if (!item || item->submenu || item->grayed)
        return false;
    return Deliver(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item->id), 0), 0, delivery);
}

// ---- Keys ----------------------------------------------------------------------------------

bool SendChar(HWND control, char c, Delivery delivery) {
    const WPARAM code = static_cast<unsigned char>(c);
    return Deliver(control, WM_CHAR, code, 1, delivery);
}

bool SendKey(HWND control, UINT virtual_key, Delivery delivery) {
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

bool TypeText(HWND control, const std::string& text, Delivery delivery) {
    for (char c : text) {
        if (!SendChar(control, c == '\n' ? '\r' : c, delivery))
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
    for (const Stroke& s : strokes) {
        const bool ok = s.virtual_key ? SendKey(control, s.code, delivery)
                                      : SendChar(control, static_cast<char>(s.code), delivery);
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
    Process process;
    return process.Adopt(pid) && process.Kill();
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

}  // namespace driver
