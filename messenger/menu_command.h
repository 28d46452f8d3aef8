// Every command of the messenger's menu bar, one per item, in menu order. The front end maps
// each to its menu item id; the core names items by these when it sets captions and greying.
#pragma once

enum class MenuCommand {
    // "&Main"
    kClearChat,
    kClearSend,
    kClearButtons,
    kExit,
    // "&Logs"
    kShowChatLog,
    kAutoRecord,
    kSaveChat,
    kSaveWithClear,
    kPrintChat,
    // "&Edit"
    kSaveAs,
    kOpenFile,
    kWordWrap,
    kFind,
    kFindNext,
    // "&Network"
    kMonitoring,
    kForceAddressCheck,
    kAutoCheck,
    kLocalEcho,
    kResolveAddress,
    kResolveHostName,
    kWhois,
    kLanMode,
    kRestoreDefaultPorts,
    // "&Tools"
    kColourSet,
    kFontSet,
    kOnTop,
    kSound,
    kPopUps,
    kTimeStamp,
    kEncrypt,
    kMinimizeToTray,
    // "&IPFile"
    kDeleteEntry,
    kAddAddressEntry,
    kAddHostEntry,
    kCopyEntry,
    kSaveAddressBook,
    kReloadAddressBook,
    kBan,
    kSendToAll,
    // "&Functions"
    kUpgrade,
    kHotKeys,
    kCloak,
    kAway,
    kAwayMessage,
    kRecoverSend,
    kRunOptions,
    kSaveChanges,
    kMultiInstance,
    // "&Widgets"
    kPicViewer,
    kFtpUtility,
    kRecordWave,
    kIpKeep,
    kVoip,
    kBookEdit,
    // "&Help"
    kHelpDoc,
    kFaq,
    kBugReport,
    kWhatsNew,
    kMirrorSite,
    kFirewallTips,
    kAbout,
};
