// The keyboard rules of the chat and send windows: the Ctrl-down counter, the Ctrl hotkeys that
// run on key-up, the function keys that run on key-down, and Enter as Send.
#pragma once

#include <optional>

// Virtual-key codes the rules name (the platform's values, so the front end passes them as is).
inline constexpr unsigned kKeyEnter = 0x0D;
inline constexpr unsigned kKeyControl = 0x11;
inline constexpr unsigned kKeyF1 = 0x70;
inline constexpr unsigned kKeyF9 = 0x78;

struct KeyUpAction {
    // The key of a Ctrl hotkey to run ('1'..'9', 'A'..'Z' or kKeyEnter), when one is due.
    std::optional<unsigned> ctrl_key;
    // Enter went up while Enter sends: send (after the hotkey, when both are due).
    bool send = false;
};

class HotkeyTracker {
public:
    // A key went down. Ctrl counts (auto-repeat too); F1-F9 are returned to run at once.
    std::optional<unsigned> KeyDown(unsigned key);

    // A key went up. `enter_sends` is the Enter key mode (settings line 38 is 0).
    KeyUpAction KeyUp(unsigned key, bool enter_sends);

    int ctrl_downs() const { return ctrl_downs_; }

private:
    int ctrl_downs_ = 0;
};

// True for the keys that have a Ctrl hotkey: Enter, 1 2 3 4 7 8 9, and the letters
// B D E F G H I J K L M N O P Q R S T U W. Ctrl+A, C, V, X and Z stay the edit control's own.
bool IsCtrlHotkey(unsigned key);
