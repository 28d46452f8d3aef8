// Menu items by command id: appending, captions and greying.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Appends an item with `caption` ("&" marks the mnemonic, a tab separates a shortcut label).
void AppendMenuText(HMENU menu, UINT id, std::string_view caption);
// Appends a popup menu under `caption`.
void AppendSubmenu(HMENU menu, HMENU submenu, std::string_view caption);
void AppendMenuSeparator(HMENU menu);

// The caption of the item `id` anywhere under `menu`, and replacing it.
std::string MenuItemText(HMENU menu, UINT id);
void SetMenuItemText(HMENU menu, UINT id, std::string_view caption);

// Greys the item (false) or makes it choosable (true).
void EnableMenuCommand(HMENU menu, UINT id, bool enabled);
