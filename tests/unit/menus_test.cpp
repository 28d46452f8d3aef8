// The menu bar and context menu tables against the captions the user sees, in order.
#include "messenger/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "-" stands for a separator.
struct ExpectedMenu {
    // name is the caption on the bar; items lists that menu's entries in order.
    const char* name;
    std::vector<std::string> items;
};

// Turns a menu into the form ExpectedMenu uses, each separator becoming "-".
std::vector<std::string> Captions(const Menu& menu) {
    std::vector<std::string> captions;
    for (const MenuItem& item : menu.items) {
        captions.push_back(item.IsSeparator() ? "-" : std::string(item.caption));
    }
    return captions;
}

TEST(MenusTest, MenuBarHasEveryCreationCaptionInOrder) {
    // These are the creation captions; switch items are recaptioned later, as messenger_test
    // expects "Word&Wrap is On" where this table has "&WordWrap is On".
    const ExpectedMenu expected[] = {
        {"&Main", {"&Clear Chat", "Clear &Send", "Clear &Buttons", "-", "&Exit Quibbly"}},
        {"&Logs",
         {"Show &ChatLog", "&Auto Record is Off", "&Save Chat", "Save &with Clear", "&Print Chat"}},
        {"&Edit", {"&Save as", "&Open File", "&WordWrap is On", "&Find", "Find &Next"}},
        {"&Network",
         {"&Monitor Mode is On", "&Force IP UpDate", "&Auto IP Updater is OFF",
          "Local &Echo is Off", "&Resolve IP", "Resolve FQ&DN", "Do IP &WHOIS", "&LAN Mode is OFF",
          "Restore &Default Ports"}},
        {"&Tools",
         {"&Color Set", "&Font Set", "Toggle &OnTop is Off", "&Sound is On", "&PopUps",
          "Ti&me Stamp is Off", "&Encrypt is Off", "&Minimize to Tray Off"}},
        {"&IPFile",
         {"&Delete IP", "&Add IP", "&FQDN Add", "&Copy2Clip", "&Save A.cfg", "&Reload A.cfg",
          "&Ban User is Off", "Send &To All", "&Private Messages"}},
        {"&Functions",
         {"&UpGrade", "&HotKeys", "&Cloak is Off", "&Away is OFF", "Away &Message", "&Recover Send",
          "Run &Options", "&Save Changes", "Multi &Instances"}},
        {"&Widgets",
         {"&Pic Viewer", "&FTP Utility", "&Record Wave", "&IPKEEP", "&VOIP", "&BOOKEDIT"}},
        {"&Help",
         {"&Quibbly Doc", "&FAQ", "&Make Bug Report", "&Whats New", "Mirror &Site",
          "Fire&wall Tips", "-", "&About"}},
    };
    const auto bar = MenuBar();
    // ASSERT rather than EXPECT: a bar of another length would otherwise index expected past its
    // nine entries.
    ASSERT_EQ(bar.size(), std::size(expected));
    for (size_t i = 0; i < bar.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(bar[i].caption, expected[i].name);
        EXPECT_EQ(Captions(bar[i]), expected[i].items);
    }
}

TEST(MenusTest, MenuItemsFollowTheCommandOrderOneEach) {
    // The commands are declared in menu order, so walking the bar must count them up from 0.
    int next = 0;
    for (const Menu& menu : MenuBar()) {
        for (const MenuItem& item : menu.items) {
            if (item.IsSeparator())
                continue;
            SCOPED_TRACE(std::string(item.caption));
            EXPECT_EQ(static_cast<int>(item.command), next);
            ++next;
        }
    }
    // The tables above hold 4, 5, 5, 9, 8, 9, 9, 6 and 7 non-separator items, 62 in all, so with
    // the first test passing kMenuCommandCount is 62 and each command from 0 to 61 owns exactly
    // one item.
    EXPECT_EQ(static_cast<size_t>(next), kMenuCommandCount);
}

TEST(MenusTest, FindsTheItemOfACommand) {
    struct Case {
        const char* name;
        MenuCommand command;
        const char* menu;
        const char* item;
    };
    // The case after Main's separator checks that separators do not shift which item a command
    // finds.
    const Case cases[] = {
        {"first item", MenuCommand::kClearChat, "&Main", "&Clear Chat"},
        {"after a separator", MenuCommand::kExitQuibbly, "&Main", "&Exit Quibbly"},
        {"a switch", MenuCommand::kMinimiseToTray, "&Tools", "&Minimize to Tray Off"},
        {"last item", MenuCommand::kAbout, "&Help", "&About"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuItemPlace place = FindMenuItem(c.command);
        EXPECT_EQ(place.menu_caption, c.menu);
        EXPECT_EQ(place.item_caption, c.item);
    }
}

TEST(MenusTest, ContextMenuHasCaptionsWithTabbedShortcutsInOrder) {
    // Twelve entries with two separators; each edit item carries its shortcut after a tab, while
    // the last four items have none.
    const std::vector<std::string> expected = {
        "&Undo\tCtrl+Z",
        "-",
        "Cu&t\tCtrl+X",
        "&Copy\tCtrl+C",
        "&Paste\tCtrl+V",
        "&Delete\tDel",
        "&Select all\tCtrl+A",
        "-",
        "Enter key to Send is ON",
        "Google Search",
        "Spell Check Word",
        "Check Text Spelling",
    };
    std::vector<std::string> captions;
    std::vector<ContextCommand> commands;
    // A separator gives a caption but no command, so the ten commands line up with the ten
    // captioned items in order.
    for (const ContextMenuItem& item : ContextMenu()) {
        captions.push_back(item.IsSeparator() ? "-" : std::string(item.caption));
        if (!item.IsSeparator())
            commands.push_back(item.command);
    }
    EXPECT_EQ(captions, expected);
    const std::vector<ContextCommand> expected_commands = {
        ContextCommand::kUndo,           ContextCommand::kCut,
        ContextCommand::kCopy,           ContextCommand::kPaste,
        ContextCommand::kDelete,         ContextCommand::kSelectAll,
        ContextCommand::kEnterKeySends,  ContextCommand::kWebSearch,
        ContextCommand::kSpellCheckWord, ContextCommand::kCheckTextSpelling,
    };
    EXPECT_EQ(commands, expected_commands);
}

}  // namespace
