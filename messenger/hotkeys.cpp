// The keyboard rules of the chat and send windows.
#include "messenger/hotkeys.h"

#include <string_view>

namespace {

constexpr std::string_view kCtrlKeys = "1234789BDEFGHIJKLMNOPQRSTUW";

}  // namespace

bool IsCtrlHotkey(unsigned key) {
    if (key == kKeyEnter) return true;
    return key < 0x80 && kCtrlKeys.find(static_cast<char>(key)) != std::string_view::npos;
}

std::optional<unsigned> HotkeyTracker::KeyDown(unsigned key) {
    if (key == kKeyControl) {
        ++ctrl_downs_;
        return std::nullopt;
    }
    if (key >= kKeyF1 && key <= kKeyF9) return key;
    return std::nullopt;
}

KeyUpAction HotkeyTracker::KeyUp(unsigned key, bool enter_sends) {
    KeyUpAction action;
    if (key == kKeyControl) {
        ctrl_downs_ = 0;
        return action;
    }
    // A hotkey needs a fresh Ctrl-down: holding Ctrl runs one hotkey, not one per key.
    if (ctrl_downs_ != 0 && IsCtrlHotkey(key)) {
        ctrl_downs_ = 0;
        action.ctrl_key = key;
    }
    action.send = enter_sends && key == kKeyEnter;
    return action;
}
