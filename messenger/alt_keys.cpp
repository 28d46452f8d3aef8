// The Alt key combinations of the main window that match no menu mnemonic.
#include "messenger/alt_keys.h"

AltCommand AltCombination(char typed) {
    switch (typed) {
        case 'g':
        case 'G':
            return AltCommand::kPopulateButton;
        case 'k':
        case 'K':
            return AltCommand::kQuickDelete;
        case '\r':
            return AltCommand::kLineBreak;
        default:
            return AltCommand::kNone;
    }
}
