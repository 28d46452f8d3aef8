// qbhook.dll: the driver's questions answered from inside a program, on its own window thread
// (see hook_exchange.h). Loaded into the program by the system when the hook first runs there.
#include <windows.h>
// Needing windows.h first:
#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "tests/driver/hook_exchange.h"

namespace {

using driver_hook::Exchange;
using driver_hook::MenuRecord;

// Appends one item (and its submenu's items) to `out`; false when the data is full.
bool WriteMenu(HMENU menu, uint8_t depth, char* out, uint32_t& used, uint32_t room) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char caption[512] = "";
        const int length =
            GetMenuStringA(menu, static_cast<UINT>(i), caption, sizeof caption, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        MenuRecord record{};
        record.depth = depth;
        record.submenu = sub != nullptr;
        record.caption_length = static_cast<uint16_t>(length > 0 ? length : 0);
        record.id = sub ? 0 : GetMenuItemID(menu, i);
        record.state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (used + sizeof record + record.caption_length > room)
            return false;
        std::memcpy(out + used, &record, sizeof record);
        used += sizeof record;
        std::memcpy(out + used, caption, record.caption_length);
        used += record.caption_length;
        if (sub && depth < 16 && !WriteMenu(sub, static_cast<uint8_t>(depth + 1), out, used, room))
            return false;
    }
    return true;
}

// The answer's data; false when it does not fit.
bool Put(Exchange& exchange, const void* bytes, size_t size) {
    if (size > driver_hook::kDataSize)
        return false;
    std::memcpy(exchange.data, bytes, size);
    exchange.size = static_cast<uint32_t>(size);
    return true;
}

void Answer(Exchange& exchange) {
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(exchange.window));
    // Only this thread's windows: anything else is not ours to answer from here.
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return;
    switch (exchange.kind) {
        case driver_hook::kMenu: {
            HMENU bar = GetMenu(window);
            uint32_t used = 0;
            if (bar && !WriteMenu(bar, 0, exchange.data, used, driver_hook::kDataSize))
                return;
            exchange.size = used;
            exchange.result = bar ? 1 : 0;
            break;
        }
        case driver_hook::kStatusText: {
            // The length first, on this thread, so the text cannot outgrow the buffer.
            const size_t length =
                LOWORD(SendMessageA(window, SB_GETTEXTLENGTHA, exchange.wparam, 0));
            std::string text(length + 1, '\0');
            exchange.result = static_cast<int32_t>(SendMessageA(
                window, SB_GETTEXTA, exchange.wparam, reinterpret_cast<LPARAM>(text.data())));
            if (!Put(exchange, text.c_str(), std::strlen(text.c_str())))
                return;
            break;
        }
        case driver_hook::kItemTextW: {
            const LRESULT length = SendMessageW(window, exchange.message, exchange.wparam, 0);
            if (length < 0)
                return;
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            exchange.result =
                static_cast<int32_t>(SendMessageW(window, exchange.text_message, exchange.wparam,
                                                  reinterpret_cast<LPARAM>(text.data())));
            if (!Put(exchange, text.c_str(), std::wcslen(text.c_str()) * sizeof(wchar_t)))
                return;
            break;
        }
        default:
            return;
    }
    exchange.answered = 1;
}

// The driver's question number `number`, if it still waits for the answer.
void AnswerQuestion(DWORD driver_pid, DWORD number) {
    char name[64];
    driver_hook::ExchangeName(name, driver_pid, number);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (!mapping)
        return;  // the driver has given up on it
    driver_hook::DoneName(name, driver_pid, number);
    HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0)) {
        Answer(*static_cast<Exchange*>(view));
        UnmapViewOfFile(view);
    }
    if (done) {
        SetEvent(done);
        CloseHandle(done);
    }
    CloseHandle(mapping);
}

UINT QuestionMessage() {
    static const UINT message = RegisterWindowMessageA(driver_hook::kQuestionMessage);
    return message;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    QbDriverGetMessage(int code, WPARAM removal, LPARAM lparam) {
    // Only once the message leaves the queue: a PeekMessage that merely looks sees it too.
    if (code == HC_ACTION && removal == PM_REMOVE) {
        MSG* msg = reinterpret_cast<MSG*>(lparam);
        if (msg->message == QuestionMessage() && msg->message != 0) {
            AnswerQuestion(static_cast<DWORD>(msg->wParam), static_cast<DWORD>(msg->lParam));
            // The program itself never sees the question.
            msg->message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, removal, lparam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
