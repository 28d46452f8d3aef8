// The messenger's menu bar and context menu tables.
#include "messenger/menus.h"

namespace {

using enum MenuCommand;

// A value-initialised item has an empty caption, so `IsSeparator` is true. Its command stays at
// the default kClearChat, which `FindMenuItem` never matches because it skips separators.
constexpr MenuItem kSeparator{};

// The only separator of the menu bar apart from Help's keeps "&Exit Quibbly" apart from the three
// clearing items.
constexpr MenuItem kMainMenu[] = {
    {"&Clear Chat", kClearChat},       {"Clear &Send", kClearSend},
    {"Clear &Buttons", kClearButtons}, kSeparator,
    {"&Exit Quibbly", kExitQuibbly},
};

constexpr MenuItem kLogsMenu[] = {
    {"Show &ChatLog", kShowChatLog}, {"&Auto Record is Off", kAutoRecord},
    {"&Save Chat", kSaveChat},       {"Save &with Clear", kSaveWithClear},
    {"&Print Chat", kPrintChat},
};

constexpr MenuItem kEditMenu[] = {
    {"&Save as", kSaveAs}, {"&Open File", kOpenFile}, {"&WordWrap is On", kWordWrap},
    {"&Find", kFind},      {"Find &Next", kFindNext},
};

// Items whose caption ends in "is On" or "is OFF" start with their first state; start-up rewrites
// several of them from the settings.
constexpr MenuItem kNetworkMenu[] = {
    {"&Monitor Mode is On", kMonitoring},
    {"&Force IP UpDate", kForceAddressCheck},
    {"&Auto IP Updater is OFF", kAutoAddressCheck},
    {"Local &Echo is Off", kLocalEcho},
    {"&Resolve IP", kResolveAddress},
    {"Resolve FQ&DN", kResolveHostName},
    {"Do IP &WHOIS", kAddressWhois},
    {"&LAN Mode is OFF", kLanMode},
    {"Restore &Default Ports", kRestoreDefaultPorts},
};

constexpr MenuItem kToolsMenu[] = {
    {"&Color Set", kColourSet},
    {"&Font Set", kFontSet},
    {"Toggle &OnTop is Off", kOnTop},
    {"&Sound is On", kSound},
    {"&PopUps", kPopUps},
    {"Ti&me Stamp is Off", kTimeStamp},
    {"&Encrypt is Off", kEncrypt},
    {"&Minimize to Tray Off", kMinimiseToTray},
};

constexpr MenuItem kAddressFileMenu[] = {
    {"&Delete IP", kDeleteEntry},      {"&Add IP", kAddAddressEntry},
    {"&FQDN Add", kAddHostEntry},      {"&Copy2Clip", kCopyEntry},
    {"&Save A.cfg", kSaveAddressBook}, {"&Reload A.cfg", kReloadAddressBook},
    {"&Ban User is Off", kBanUser},    {"Send &To All", kSendToAll},
    {"&Private Messages", kPrivateMessages},
};

constexpr MenuItem kFunctionsMenu[] = {
    {"&UpGrade", kUpgrade},
    {"&HotKeys", kHotKeys},
    {"&Cloak is Off", kCloak},
    {"&Away is OFF", kAway},
    {"Away &Message", kAwayMessage},
    {"&Recover Send", kRecoverSend},
    {"Run &Options", kRunOptions},
    {"&Save Changes", kSaveChanges},
    {"Multi &Instances", kMultiInstances},
};

constexpr MenuItem kWidgetsMenu[] = {
    {"&Pic Viewer", kPicViewer},
    {"&FTP Utility", kFtpUtility},
    {"&Record Wave", kRecordWave},
    {"&IPKEEP", kIpKeep},
    {"&VOIP", kVoip},
    {"&BOOKEDIT", kBookEdit},
};

// A separator sets "&About" apart at the end of the Help menu.
constexpr MenuItem kHelpMenu[] = {
    {"&Quibbly Doc", kQuibblyDoc},
    {"&FAQ", kFaq},
    {"&Make Bug Report", kBugReport},
    {"&Whats New", kWhatsNew},
    {"Mirror &Site", kMirrorSite},
    {"Fire&wall Tips", kFirewallTips},
    kSeparator,
    {"&About", kAbout},
};

// Left-to-right order of the bar. Each span points at a namespace-scope constexpr array, so the
// spans handed out stay valid for the whole run.
constexpr Menu kMenuBar[] = {
    {"&Main", kMainMenu},           {"&Logs", kLogsMenu},       {"&Edit", kEditMenu},
    {"&Network", kNetworkMenu},     {"&Tools", kToolsMenu},     {"&IPFile", kAddressFileMenu},
    {"&Functions", kFunctionsMenu}, {"&Widgets", kWidgetsMenu}, {"&Help", kHelpMenu},
};

// The `{}` entries are separators. Only the text before the tab is the label; the shortcut after
// it is handled by the rich-text control itself.
constexpr ContextMenuItem kContextMenu[] = {
    {"&Undo\tCtrl+Z", ContextCommand::kUndo},
    {},
    {"Cu&t\tCtrl+X", ContextCommand::kCut},
    {"&Copy\tCtrl+C", ContextCommand::kCopy},
    {"&Paste\tCtrl+V", ContextCommand::kPaste},
    {"&Delete\tDel", ContextCommand::kDelete},
    {"&Select all\tCtrl+A", ContextCommand::kSelectAll},
    {},
    {"Enter key to Send is ON", ContextCommand::kEnterKeySends},
    {"Google Search", ContextCommand::kWebSearch},
    {"Spell Check Word", ContextCommand::kSpellCheckWord},
    {"Check Text Spelling", ContextCommand::kCheckTextSpelling},
};

}  // namespace

// Returns a view of the static table; callers must not expect a copy they can change.
std::span<const Menu> MenuBar() {
    return kMenuBar;
}

std::span<const ContextMenuItem> ContextMenu() {
    return kContextMenu;
}

// Linear search, menu by menu and item by item; the first match wins. For example, kAbout gives
// {"&Help", "&About"} and kLanMode gives {"&Network", "&LAN Mode is OFF"}. The captions returned
// are the creation captions, not whatever the view shows now.
MenuItemPlace FindMenuItem(MenuCommand command) {
    for (const Menu& menu : kMenuBar) {
        for (const MenuItem& item : menu.items) {
            if (!item.IsSeparator() && item.command == command)
                return {menu.caption, item.caption};
        }
    }
    // A command in no menu gives two empty captions, which callers can test with `empty()`.
    return {};
}
