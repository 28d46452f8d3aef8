// The font and colour dialogs of "&Font Set" and "&Color Set".
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>

#include "messenger/pane_style.h"

// The font dialog with screen and printer fonts (screen fonts alone without a printer), effects,
// existing fonts only, started from `current`: the chosen font and text colour.
std::optional<PaneStyle> ChoosePaneFont(HWND owner, const PaneStyle& current);

// The colour dialog started from `current` with `custom` as its 16 custom colours.
std::optional<uint32_t> ChoosePaneColour(HWND owner, uint32_t current,
                                         const std::array<uint32_t, 16>& custom);
