// Texts of the messenger's core that are shown to the user, written to files or sent on the wire.
#pragma once

#include <string_view>

// The version text, as every copy reports it and as it heads the window title.
inline constexpr std::string_view kVersionText = "v6.04";

// Settings file.
inline constexpr std::string_view kSettingsFile = "QuibblyD4.cfg";
inline constexpr std::string_view kSettingsSaved = "QuibblyD4.CFG Saved";
inline constexpr std::string_view kDefaultUserName = "NAME HERE";
inline constexpr std::string_view kDefaultFaceName = "System";

// Text commands a message may carry, and the echo payloads that answer them.
inline constexpr std::string_view kVersionCommand = "/VERSION";
inline constexpr std::string_view kUsersCommand = "/USERS";
inline constexpr std::string_view kVersionReplyLead = " Remote Quibbly Version is ";
inline constexpr std::string_view kUsersReplyTitle = "'s Users are:";
inline constexpr std::string_view kNoCurrentUsers = "Has No Current Users";
inline constexpr std::string_view kSharingIsOff = "Sorry - Sharing is OFF";

// Window titles. The attribution carries the year text every title has shown.
inline constexpr std::string_view kProgramTitle = "Quibbly ";
inline constexpr std::string_view kAttributionText = " - Serverless Popup Messenger 2012";
inline constexpr std::string_view kMultiInstanceMark = " (MI)";
inline constexpr std::string_view kTitlePortsLead = "   [P1: ";
inline constexpr std::string_view kTitlePortsMiddle = ", P2: ";
inline constexpr std::string_view kTitlePortsEnd = "]";

// Message boxes that carry no other caption.
inline constexpr std::string_view kMessageBoxCaption = "quibbly";
inline constexpr std::string_view kAlreadyRunning = "Quibbly is already running!";

// Start-up lines of the chat window.
inline constexpr std::string_view kTodaysDateLead = "Todays Date is: ";
inline constexpr std::string_view kStartedAtLead = " started at: ";
inline constexpr std::string_view kObtainingAddress =
    "Standby while Quibbly obtains your IP address.....";
inline constexpr std::string_view kBlankChatLine = " ";
inline constexpr std::string_view kNoEchoHint = "Problems? No Echo back from the remote?";
inline constexpr std::string_view kFirewallPageLead = "Firewall Support Page ";
inline constexpr std::string_view kMinimiseHint = "Note: Use the [X] or Ctrl+M to Minimize";
inline constexpr std::string_view kNoWanAddressAtStart =
    "ERROR: Quibbly was unable to acquire your WAN IP.\r\n"
    "If you are Online go to the Menu Network and select Force\r\n"
    "IP Update, if still no WAN IP Exit Quibbly and try later.";

// The poll cycle's status clock.
inline constexpr std::string_view kStatusClockSeparator = "  |  ";

// Monitoring and the four UDP sockets.
inline constexpr std::string_view kMonitoringOnCaption = "&Monitoring is ON";
inline constexpr std::string_view kMonitoringOffCaption = "&Monitoring is OFF";
inline constexpr std::string_view kMonitoringOff = "Monitoring OFF";
inline constexpr std::string_view kSendSocketFailed = "Error: UDP_S socket creation failed";
inline constexpr std::string_view kListenSocket1Failed = "UDP1.Open socket creation failed";
inline constexpr std::string_view kListenSocket2Failed = "UDP2.Open socket creation failed";
inline constexpr std::string_view kSocketsActiveLead = "UDP S_";
inline constexpr std::string_view kSocketsActiveOnPort = " active on P";
inline constexpr std::string_view kSocketsActiveAnd = " and S_";
inline constexpr std::string_view kSocketsClosed = "UDP Sockets Closed";
inline constexpr std::string_view kDefaultPortsResetLead = "Default Ports reset P1:";
inline constexpr std::string_view kDefaultPortsResetMiddle = " P2:";

// Switches of the start-up, exit and title.
inline constexpr std::string_view kMultiInstanceOnCaption = "Multi Instance is ON";
inline constexpr std::string_view kMultiInstanceOffCaption = "Multi Instance is Off";
inline constexpr std::string_view kMultiInstanceOn = "Multi Instances is ON";
inline constexpr std::string_view kMultiInstanceOff = "Multi Instances is OFF";
inline constexpr std::string_view kSplashOff = "Splash is OFF";
inline constexpr std::string_view kSplashOn = "Splash is ON";
inline constexpr std::string_view kExitQuestion = "Are you sure?";
inline constexpr std::string_view kExitCaption = "Request to Close Quibbly";

// Captions set from the settings at start-up: the "on" and "off" wording of each switch.
inline constexpr std::string_view kWordWrapOnCaption = "Word&Wrap is On";
inline constexpr std::string_view kWordWrapOffCaption = "Word&Wrap is Off";
inline constexpr std::string_view kOnTopOnCaption = "&On Top is On";
inline constexpr std::string_view kOnTopOffCaption = "&OnTop is Off";
inline constexpr std::string_view kEnterSendsOnCaption = "Enter key to Send is ON";
inline constexpr std::string_view kEnterSendsOffCaption = "Enter key to Send is OFF";
inline constexpr std::string_view kPopUpOnCaption = "&PopUp is On";
inline constexpr std::string_view kPopUpOffCaption = "&PopUp is OFF";
inline constexpr std::string_view kSoundOnCaption = "&Sound is On";
inline constexpr std::string_view kSoundOffCaption = "&Sound is Off";
inline constexpr std::string_view kLocalEchoOnCaption = "Local &Echo is On";
inline constexpr std::string_view kLocalEchoOffCaption = "Local &Echo is Off";
inline constexpr std::string_view kTimeStampOnCaption = "&Time Stamp is On";
inline constexpr std::string_view kTimeStampOffCaption = "&Time Stamp is Off";
inline constexpr std::string_view kMinimiseToTrayCaption = "Minimize to &Tray is ON";
inline constexpr std::string_view kMinimiseToTaskbarCaption = "Minimize to &Taskbar is ON";
inline constexpr std::string_view kAutoRecordOnCaption = "&Auto Record is ON";
inline constexpr std::string_view kAutoRecordOffCaption = "&Auto Record is Off";

// WAN address checks.
inline constexpr std::string_view kAddressChangedLead = " Your WAN IP has changed to: ";
inline constexpr std::string_view kAddressUnchangedLine = " Your WAN IP has not changed.";
inline constexpr std::string_view kAddressUnchangedStatusLead = "Your WAN IP (";
inline constexpr std::string_view kAddressUnchangedStatusEnd = ") has not changed.";
inline constexpr std::string_view kAutoCheckOnCaption = "Auto IP &Updater is ON";
inline constexpr std::string_view kAutoCheckOffCaption = "Auto IP &Updater is OFF";
// The automatic check's state is read back from its caption by this word.
inline constexpr std::string_view kAutoCheckOffWord = "OFF";
inline constexpr std::string_view kAutoCheckOn = "Auto IP Updater ON";
inline constexpr std::string_view kAutoCheckOff = "Auto IP Updater OFF";

// LAN mode.
inline constexpr std::string_view kLanModeOnCaption = "LAN &Mode is ON";
inline constexpr std::string_view kLanModeOffCaption = "LAN &Mode is OFF";
inline constexpr std::string_view kLanModeOnLead = "LAN Mode ON, LIP=";
inline constexpr std::string_view kLanModeOffLead = "LAN Mode OFF, WAN IP=";
inline constexpr std::string_view kNoWanAddress = "NO WanIP";

// Name look-ups of the "&Network" menu.
inline constexpr std::string_view kResolveAddressQuestion =
    "Did you select the IP to resolve\r\nfrom the Address window first?";
inline constexpr std::string_view kResolveAddressCaption = "Resolve IP to FQDN";
inline constexpr std::string_view kResolvingAddress = "Resolving IP - Please Standby!";
inline constexpr std::string_view kResolveHostQuestion =
    "Did you type a FQDN in the IP/FQDN window first?";
inline constexpr std::string_view kResolveHostCaption = "Resolve FQDN to IP";
inline constexpr std::string_view kResolvingHost = "Resolving FQDN - Please Standby!";
inline constexpr std::string_view kNoHostEntered = "Error - No FQDN Entered";
inline constexpr std::string_view kOperationCancelled = "Operation Cancelled";
inline constexpr std::string_view kResolvedAddressLead = "IP: <";
inline constexpr std::string_view kResolvedHostLead = "FQDN: <";
inline constexpr std::string_view kResolvesTo = "> resolves to <";
inline constexpr std::string_view kResolvedEnd = ">";
inline constexpr std::string_view kCannotBeResolved = "> cannot be resolved!";

// User buttons and their file.
inline constexpr std::string_view kUserButtonsFile = "QuibblyB.cfg";
inline constexpr std::string_view kUserButtonsSaved = "QuibblyB.CFG Saved";
inline constexpr std::string_view kPopulateNeedsAddress =
    "ERROR: For Alt+G - Pick an IP not a FQDN";
inline constexpr std::string_view kClearButtonsQuestion = "Are you sure?";
inline constexpr std::string_view kClearButtonsCaption = "Request to Clear User Buttons";
inline constexpr std::string_view kUserButtonsCleared = "User Buttons cleared";
inline constexpr std::string_view kRequestCancelled = "Request Cancelled";
inline constexpr std::string_view kClearButtonQuestion = "Are you Sure?";
inline constexpr std::string_view kClearButtonCaptionLead = "Button ";
inline constexpr std::string_view kClearButtonCaptionEnd = " Clear Request";
inline constexpr std::string_view kClearCancelled = "Clear Cancelled";
inline constexpr std::string_view kButtonIsBlank = "This Button is Blank";

// Receiving: the ban, echoes, sounds and the chat lines of messages and echoes.
inline constexpr std::string_view kNoBannedAddress = "000.000.000.000";
inline constexpr std::string_view kBanActivated = "Alert! Ban User activated";
inline constexpr std::string_view kEchoNotSentLead = "Echo not sent to ";
inline constexpr std::string_view kEchoSentLead = "Echo sent to ";
inline constexpr std::string_view kEchoAddressJoin = " at ";
inline constexpr std::string_view kEchoStatusLead = "ECHO from  ";
inline constexpr std::string_view kEchoStatusAddress = " at IP ";
inline constexpr std::string_view kEchoStatusRtt = " in RTT of ";
inline constexpr std::string_view kEchoStatusEnd = " msec.";
inline constexpr std::string_view kEchoLineLead = "Echo from ";
inline constexpr std::string_view kEchoLineStampedLead = "  Echo from ";
inline constexpr std::string_view kEchoLineJoin = " : ";
// Ends the line of a datagram whose header names another address than the one it came from.
inline constexpr std::string_view kSentFromLead = " [sent from ";
inline constexpr std::string_view kSentFromEnd = "]";
inline constexpr std::string_view kMessageSound = "inpop.wav";
inline constexpr std::string_view kEchoSound = "echo.wav";

// The switches of receiving and sending.
inline constexpr std::string_view kBanOnCaption = "&Ban User is ON";
inline constexpr std::string_view kBanOffCaption = "&Ban User is Off";
inline constexpr std::string_view kBannedEnd = " was Banned";
inline constexpr std::string_view kNullBanned = "Null was Banned";
inline constexpr std::string_view kBanOff = "Ban User is OFF";
inline constexpr std::string_view kCloakOnCaption = "&Cloak is ON";
inline constexpr std::string_view kCloakOffCaption = "&Cloak is Off";
inline constexpr std::string_view kCloakOn = "Cloaking is ON";
inline constexpr std::string_view kCloakOff = "Cloaking is OFF";
inline constexpr std::string_view kSharingOn = "Sharing is ON";
inline constexpr std::string_view kSharingOff = "Sharing is OFF";
inline constexpr std::string_view kSoundOn = "Sounds On";
inline constexpr std::string_view kSoundOff = "Sounds Off";
inline constexpr std::string_view kPopUpOn = "PopUp is On";
inline constexpr std::string_view kPopUpOff = "PopUp is Off";
inline constexpr std::string_view kTimeStampOn = "Time Stamp is On";
inline constexpr std::string_view kTimeStampOff = "Time Stamp is Off";
inline constexpr std::string_view kEncryptOnCaption = "&Encrypt is ON";
inline constexpr std::string_view kEncryptOffCaption = "&Encrypt is Off";
inline constexpr std::string_view kEncryptionOn = "Encryption is ON";
inline constexpr std::string_view kEncryptionOff = "Encryption is OFF";
inline constexpr std::string_view kLocalEchoOn = "Local Echo is On";
inline constexpr std::string_view kLocalEchoOff = "Local Echo is Off";
inline constexpr std::string_view kPopDownDisabled = "PopDown is Disabled";
inline constexpr std::string_view kPopDownEnabled = "PopDown is Enabled";

// Sending: the checks in their order, and what a send reports.
inline constexpr std::string_view kNothingToSend = "Error - Nothing to Send!";
inline constexpr std::string_view kNameMissing =
    "ERROR: Cannot Send. Please enter YOUR\r\nName/ID in the lower left Edit box!";
inline constexpr std::string_view kOwnAddressMissing =
    "ERROR: Cannot Send. Your\r\nWAN or LAN IP is missing!";
inline constexpr std::string_view kCannotResolve = "Unable to resolve that FQDN";
inline constexpr std::string_view kLanModeRefusal =
    "You are in LAN mode!\r\nCannot send to a WAN IP";
inline constexpr std::string_view kWanModeRefusal =
    "You are in WAN mode!\r\nCannot send to a LAN IP";
inline constexpr std::string_view kConnectionFailed = "Connection to remote failed";
inline constexpr std::string_view kSendFailed = "UDP text send failed";
inline constexpr std::string_view kWaitingOnEcho = "Waiting on Echo!";
inline constexpr std::string_view kBroadcastQuestion =
    "Click <Yes> to Send to Buttons One, Two and Three\r\n"
    "Click <No> to Send to just 4 and 5 <Cancel> to Exit";
inline constexpr std::string_view kBroadcastCaption = "Broadcast a Quibbly";
inline constexpr std::string_view kBroadcastCancelled = "Broadcast to all Cancelled!";
inline constexpr std::string_view kBroadcastFailedLead = "The connection to ";
inline constexpr std::string_view kBroadcastFailedEnd = " failed!";

// Away mode.
inline constexpr std::string_view kAwayFile = "away.txt";
inline constexpr std::string_view kBuiltInAwayText =
    "\r\n\r\nQST: Thanks for your message. I am currently away\r\n"
    "from my terminal. I will reply to your message as\r\n"
    "soon as I return. Thanks.\r\n";
inline constexpr std::string_view kAwayMinutesEnd = " Min)";
inline constexpr std::string_view kAwayDelayLead = "Away Delay (";
inline constexpr std::string_view kAwayOnCaption = "&Away is ON";
inline constexpr std::string_view kAwayOffCaption = "&Away is OFF";
inline constexpr std::string_view kAwayAtStartCaption = "&Away is ON!";
// The away switch reads its state back from its caption by this word.
inline constexpr std::string_view kAwayOnWord = "ON";
inline constexpr std::string_view kAwayOnLead = "Away ON! Delay=(";
inline constexpr std::string_view kAwayOffLead = "Away OFF! Delay=(";
inline constexpr std::string_view kAwayStepLead = "Away On Delay = ";
inline constexpr std::string_view kAwayStepEnd = " Minutes";
