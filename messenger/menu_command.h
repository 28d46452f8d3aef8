// Every item of the messenger's menu bar and of its context menu, as the core names them when it
// changes a caption or greys an item. The front end maps each one to its command identifier.
#pragma once

#include <cstddef>

// The menu bar, menu by menu and item by item in the order the menus show them (separators have
// no entry).
enum class MenuCommand {
    // "&Main"
    kClearChat,     // "&Clear Chat"
    kClearSend,     // "Clear &Send"
    kClearButtons,  // "Clear &Buttons"
    kExitQuibbly,   // "&Exit Quibbly"
    // "&Logs"
    kShowChatLog,    // "Show &ChatLog"
    kAutoRecord,     // "&Auto Record is Off"
    kSaveChat,       // "&Save Chat"
    kSaveWithClear,  // "Save &with Clear"
    kPrintChat,      // "&Print Chat"
    // "&Edit"
    kSaveAs,    // "&Save as"
    kOpenFile,  // "&Open File"
    kWordWrap,  // "&WordWrap is On"
    kFind,      // "&Find"
    kFindNext,  // "Find &Next"
    // "&Network"
    kMonitoring,           // "&Monitor Mode is On"
    kForceAddressCheck,    // "&Force IP UpDate"
    kAutoAddressCheck,     // "&Auto IP Updater is OFF"
    kLocalEcho,            // "Local &Echo is Off"
    kResolveAddress,       // "&Resolve IP"
    kResolveHostName,      // "Resolve FQ&DN"
    kAddressWhois,         // "Do IP &WHOIS"
    kLanMode,              // "&LAN Mode is OFF"
    kRestoreDefaultPorts,  // "Restore &Default Ports"
    // "&Tools"
    kColourSet,       // "&Color Set"
    kFontSet,         // "&Font Set"
    kOnTop,           // "Toggle &OnTop is Off"
    kSound,           // "&Sound is On"
    kPopUps,          // "&PopUps"
    kTimeStamp,       // "Ti&me Stamp is Off"
    kEncrypt,         // "&Encrypt is Off"
    kMinimiseToTray,  // "&Minimize to Tray Off"
    // "&IPFile"
    kDeleteEntry,        // "&Delete IP"
    kAddAddressEntry,    // "&Add IP"
    kAddHostEntry,       // "&FQDN Add"
    kCopyEntry,          // "&Copy2Clip"
    kSaveAddressBook,    // "&Save A.cfg"
    kReloadAddressBook,  // "&Reload A.cfg"
    kBanUser,            // "&Ban User is Off"
    kSendToAll,          // "Send &To All"
    kPrivateMessages,    // "&Private Messages"
    // "&Functions"
    kUpgrade,         // "&UpGrade"
    kHotKeys,         // "&HotKeys"
    kCloak,           // "&Cloak is Off"
    kAway,            // "&Away is OFF"
    kAwayMessage,     // "Away &Message"
    kRecoverSend,     // "&Recover Send"
    kRunOptions,      // "Run &Options"
    kSaveChanges,     // "&Save Changes"
    kMultiInstances,  // "Multi &Instances"
    // "&Widgets"
    kPicViewer,   // "&Pic Viewer"
    kFtpUtility,  // "&FTP Utility"
    kRecordWave,  // "&Record Wave"
    kIpKeep,      // "&IPKEEP"
    kVoip,        // "&VOIP"
    kBookEdit,    // "&BOOKEDIT"
    // "&Help"
    kQuibblyDoc,    // "&Quibbly Doc"
    kFaq,           // "&FAQ"
    kBugReport,     // "&Make Bug Report"
    kWhatsNew,      // "&Whats New"
    kMirrorSite,    // "Mirror &Site"
    kFirewallTips,  // "Fire&wall Tips"
    kAbout,         // "&About"
};
inline constexpr size_t kMenuCommandCount = static_cast<size_t>(MenuCommand::kAbout) + 1;

// The context menu of the two rich-text windows, in its order (separators have no entry).
enum class ContextCommand {
    kUndo,
    kCut,
    kCopy,
    kPaste,
    kDelete,
    kSelectAll,
    kEnterKeySends,  // "Enter key to Send is ON"
    kWebSearch,
    kSpellCheckWord,
    kCheckTextSpelling,
};
inline constexpr size_t kContextCommandCount =
    static_cast<size_t>(ContextCommand::kCheckTextSpelling) + 1;
