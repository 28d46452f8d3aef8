// Menu items by command id: appending, captions and greying.
#include "common/win/menu_items.h"

namespace {

void InsertAtEnd(HMENU menu, MENUITEMINFOA& info) {
    // TRUE makes the index a position; the item count as the position places the item after the
    // last one, so 3 items give position 3.
    InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
}

}  // namespace

void AppendMenuText(HMENU menu, UINT id, std::string_view caption) {
    std::string text(caption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // MIIM_FTYPE with MFT_STRING marks a text item; `dwTypeData` only has to live through the
    // insert, which copies the caption.
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
    info.fType = MFT_STRING;
    info.wID = id;
    info.dwTypeData = text.data();
    InsertAtEnd(menu, info);
}

void AppendSubmenu(HMENU menu, HMENU submenu, std::string_view caption) {
    std::string text(caption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // No MIIM_ID is set: a submenu item has no command id and is reached through its popup.
    info.fMask = MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
    info.fType = MFT_STRING;
    info.hSubMenu = submenu;
    info.dwTypeData = text.data();
    InsertAtEnd(menu, info);
}

void AppendMenuSeparator(HMENU menu) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    // A separator sets only its type; it has no caption or id.
    info.fType = MFT_SEPARATOR;
    InsertAtEnd(menu, info);
}

std::string MenuItemText(HMENU menu, UINT id) {
    char text[256] = "";
    // By command id the search also reaches submenus. The buffer cuts captions at 255 characters,
    // and an id that is not found gives length 0 and an empty string.
    const int length = GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

void SetMenuItemText(HMENU menu, UINT id, std::string_view caption) {
    std::string text(caption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // Only the caption changes; FALSE makes `id` a command id, not a position.
    info.fMask = MIIM_STRING;
    info.dwTypeData = text.data();
    SetMenuItemInfoA(menu, id, FALSE, &info);
}

void EnableMenuCommand(HMENU menu, UINT id, bool enabled) {
    // MF_GRAYED both greys the item and stops it from being chosen; MF_ENABLED undoes both.
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}
