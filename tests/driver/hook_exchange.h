// How the driver asks a program something through its hook DLL (qbhook.dll), and how the answer
// comes back. Shared by the driver and the DLL.
//
// The driver hooks the target's window thread (SetWindowsHookEx, WH_GETMESSAGE) with the DLL,
// writes a question into a file mapping of its own, and posts the registered message
// kQuestionMessage to a window of that thread (wParam: the driver's process id, lParam: the
// question's number). When the thread takes the message from its queue, in whatever message
// loop it is in, the hook answers from inside the program, on the program's own window thread,
// and sets the question's event. No thread is started in the target and none of its memory is
// touched from outside, so a target is never interrupted in the middle of its own work.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace driver_hook {

constexpr char kDllName[] = "qbhook.dll";
// The hook procedure's exported name (the DLL is linked with --kill-at).
constexpr char kHookProcName[] = "QbDriverGetMessage";
constexpr char kQuestionMessage[] = "QbDriverQuestion";

enum Kind : uint32_t {
    // The window's whole menu bar, depth first: MenuRecord after MenuRecord.
    kMenu = 1,
    // A status bar part's text: wparam the part; result what SB_GETTEXTA gave, data the text.
    kStatusText = 2,
    // A list or combo box item's text in UTF-16: wparam the index, message the control's
    // length message (LB_GETTEXTLEN, CB_GETLBTEXTLEN), text_message its text message; result
    // what the text message gave, data the text's bytes.
    kItemTextW = 3,
};

constexpr uint32_t kExchangeSize = 256 * 1024;

struct Exchange {
    // The question.
    uint32_t kind;
    uint32_t window;  // HWND
    uint32_t message;
    uint32_t text_message;
    uint32_t wparam;
    // The answer, valid once the event is set.
    uint32_t answered;  // 1: answered; 0: the hook could not (no such window on its thread)
    int32_t result;
    uint32_t size;  // bytes of data
    char data[4];
};

constexpr uint32_t kDataSize = kExchangeSize - offsetof(Exchange, data);

// One menu item, followed by its caption's bytes.
#pragma pack(push, 1)
struct MenuRecord {
    uint8_t depth;    // 0: an item of the menu bar
    uint8_t submenu;  // 1: it opens a submenu (whose items follow at depth + 1)
    uint16_t caption_length;
    uint32_t id;
    uint32_t state;  // GetMenuState
};
#pragma pack(pop)

// The names of a question's file mapping and event.
inline void ExchangeName(char (&name)[64], DWORD pid, DWORD number) {
    std::snprintf(name, sizeof name, "qbdrive-exchange-%lu-%lu", static_cast<unsigned long>(pid),
                  static_cast<unsigned long>(number));
}
inline void DoneName(char (&name)[64], DWORD pid, DWORD number) {
    std::snprintf(name, sizeof name, "qbdrive-done-%lu-%lu", static_cast<unsigned long>(pid),
                  static_cast<unsigned long>(number));
}

}  // namespace driver_hook
