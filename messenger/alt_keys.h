// The Alt key combinations of the main window that match no menu mnemonic.
#pragma once

enum class AltCommand {
    kNone,
    kPopulateButton,  // Alt+G
    kQuickDelete,     // Alt+K
    kLineBreak,       // Alt+Enter
};

// The command for the character typed with Alt; Shift makes no difference.
AltCommand AltCombination(char typed);
