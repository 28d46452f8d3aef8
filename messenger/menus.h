// The messenger's menu bar and context menu as data: creation captions in menu order.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "messenger/menu_command.h"

// One item of a menu; an empty caption stands for a separator.
struct MenuItem {
    std::string_view caption;
    MenuCommand command = MenuCommand::kClearChat;

    constexpr bool IsSeparator() const { return caption.empty(); }
};

struct Menu {
    std::string_view caption;
    std::span<const MenuItem> items;
};

// The nine menus of the menu bar, left to right. Switch items carry their first caption;
// start-up replaces them from the settings.
std::span<const Menu> MenuBar();

// One item of the context menu; an empty caption stands for a separator. The text after the tab
// only labels a key the rich-text control handles itself.
struct ContextMenuItem {
    std::string_view caption;
    ContextCommand command = ContextCommand::kUndo;

    constexpr bool IsSeparator() const { return caption.empty(); }
};

std::span<const ContextMenuItem> ContextMenu();

// The menu item of `command` and the caption of its menu; nothing found gives empty captions.
struct MenuItemPlace {
    std::string_view menu_caption;
    std::string_view item_caption;
};
MenuItemPlace FindMenuItem(MenuCommand command);
