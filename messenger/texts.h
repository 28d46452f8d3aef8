// Texts of the messenger's core that are shown to the user, written to files or sent on the wire.
#pragma once

#include <string_view>

namespace quibbly {

// The version text, as every copy reports it and as it heads the window title.
inline constexpr std::string_view kVersionText = "v6.04";

// Settings file.
inline constexpr std::string_view kSettingsFile = "QuibblyD4.cfg";
// Its extension is in capitals while kSettingsFile's is lower case; Windows file names ignore
// case, so both name the same file.
inline constexpr std::string_view kSettingsSaved = "QuibblyD4.CFG Saved";
// A visible placeholder rather than an empty string, so a test for an empty name does not match
// it.
inline constexpr std::string_view kDefaultUserName = "NAME HERE";
// A face name rather than a file. Windows knows "System" as one of its stock fonts.
inline constexpr std::string_view kDefaultFaceName = "System";

// Text commands a message may carry, and the echo payloads that answer them.
inline constexpr std::string_view kVersionCommand = "/VERSION";
inline constexpr std::string_view kUsersCommand = "/USERS";
// The leading blank lets it follow a name directly, and kVersionText is appended after the
// trailing blank: "Desk" + this + "v6.04" gives "Desk Remote Quibbly Version is v6.04".
inline constexpr std::string_view kVersionReplyLead = " Remote Quibbly Version is ";
// It starts with the apostrophe so it joins a name with no blank between them: "Desk" + this gives
// "Desk's Users are:".
inline constexpr std::string_view kUsersReplyTitle = "'s Users are:";
inline constexpr std::string_view kNoCurrentUsers = "Has No Current Users";
inline constexpr std::string_view kSharingIsOff = "Sorry - Sharing is OFF";

// Window titles. The attribution carries the year text every title has shown.
inline constexpr std::string_view kProgramTitle = "Quibbly ";
inline constexpr std::string_view kAttributionText = " - Serverless Popup Messenger 2012";
inline constexpr std::string_view kMultiInstanceMark = " (MI)";
// With kTitlePortsMiddle and kTitlePortsEnd it frames the two ports. Using the ports from
// kFirewallTips, the pieces give "   [P1: 54538, P2: 54539]", led by three blanks.
inline constexpr std::string_view kTitlePortsLead = "   [P1: ";
inline constexpr std::string_view kTitlePortsMiddle = ", P2: ";
inline constexpr std::string_view kTitlePortsEnd = "]";

// Message boxes that carry no other caption.
inline constexpr std::string_view kMessageBoxCaption = "quibbly";
inline constexpr std::string_view kAlreadyRunning = "Quibbly is already running!";

// Start-up lines of the chat window.
inline constexpr std::string_view kTodaysDateLead = "Todays Date is: ";
// The leading blank lets it follow a name: "Quibbly" + this + a time gives "Quibbly started at: "
// and the time.
inline constexpr std::string_view kStartedAtLead = " started at: ";
inline constexpr std::string_view kObtainingAddress =
    "Standby while Quibbly obtains your IP address.....";
// A single space rather than an empty string, so the chat line it adds holds one character and is
// not empty.
inline constexpr std::string_view kBlankChatLine = " ";
inline constexpr std::string_view kNoEchoHint = "Problems? No Echo back from the remote?";
inline constexpr std::string_view kFirewallPageLead = "Firewall Support Page ";
inline constexpr std::string_view kMinimiseHint = "Note: Use the [X] or Ctrl+M to Minimize";
// The CR LF pairs break it into three lines, each ending without a trailing blank.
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
// In order, kSocketsActiveLead, kSocketsActiveOnPort and kSocketsActiveAnd hold the fixed words,
// with the changing values placed between and after them.
inline constexpr std::string_view kSocketsActiveLead = "UDP S_";
inline constexpr std::string_view kSocketsActiveOnPort = " active on P";
inline constexpr std::string_view kSocketsActiveAnd = " and S_";
inline constexpr std::string_view kSocketsClosed = "UDP Sockets Closed";
// There is no blank after either colon, so the ports follow directly: this + "54538" +
// kDefaultPortsResetMiddle + "54539" gives "Default Ports reset P1:54538 P2:54539".
inline constexpr std::string_view kDefaultPortsResetLead = "Default Ports reset P1:";
inline constexpr std::string_view kDefaultPortsResetMiddle = " P2:";

// Switches of the start-up, exit and title.
inline constexpr std::string_view kMultiInstanceOnCaption = "Multi Instance is ON";
inline constexpr std::string_view kMultiInstanceOffCaption = "Multi Instance is Off";
inline constexpr std::string_view kMultiInstanceOn = "Multi Instances is ON";
inline constexpr std::string_view kMultiInstanceOff = "Multi Instances is OFF";
inline constexpr std::string_view kSplashOff = "Splash is OFF";
inline constexpr std::string_view kSplashOn = "Splash is ON";
// It has the same text as kClearButtonsQuestion but is a separate constant. kClearButtonQuestion
// differs from both in its capital "S".
inline constexpr std::string_view kExitQuestion = "Are you sure?";
inline constexpr std::string_view kExitCaption = "Request to Close Quibbly";

// Captions set from the settings at start-up: the "on" and "off" wording of each switch.
inline constexpr std::string_view kWordWrapOnCaption = "Word&Wrap is On";
inline constexpr std::string_view kWordWrapOffCaption = "Word&Wrap is Off";
// The on caption is "On Top" with a blank and the off caption is "OnTop" without one. The two
// captions differ by more than their last word, so swapping "On" for "Off" does not turn one into
// the other.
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
// Both captions of this switch end in "ON", since each names where the window goes. Its state
// cannot be read from the last word and must be found from which whole caption is shown.
inline constexpr std::string_view kMinimiseToTrayCaption = "Minimize to &Tray is ON";
inline constexpr std::string_view kMinimiseToTaskbarCaption = "Minimize to &Taskbar is ON";
inline constexpr std::string_view kAutoRecordOnCaption = "&Auto Record is ON";
inline constexpr std::string_view kAutoRecordOffCaption = "&Auto Record is Off";

// WAN address checks.
inline constexpr std::string_view kAddressChangedLead = " Your WAN IP has changed to: ";
inline constexpr std::string_view kAddressUnchangedLine = " Your WAN IP has not changed.";
// With kAddressUnchangedStatusEnd it wraps an address in brackets: this + address +
// kAddressUnchangedStatusEnd.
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
// Both leads end with "=", so the local or WAN address is appended with no blank between them.
inline constexpr std::string_view kLanModeOnLead = "LAN Mode ON, LIP=";
inline constexpr std::string_view kLanModeOffLead = "LAN Mode OFF, WAN IP=";
// Text that stands in the place of an address when none is held. It is not itself an address.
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
// The answer lines are put together as kResolvedAddressLead + address + kResolvesTo + name +
// kResolvedEnd, giving "IP: <a> resolves to <n>". A failure ends with kCannotBeResolved instead,
// giving "IP: <a> cannot be resolved!".
inline constexpr std::string_view kResolvedAddressLead = "IP: <";
// Built the same way with the roles swapped: "FQDN: <" + name + kResolvesTo + address +
// kResolvedEnd.
inline constexpr std::string_view kResolvedHostLead = "FQDN: <";
inline constexpr std::string_view kResolvesTo = "> resolves to <";
inline constexpr std::string_view kResolvedEnd = ">";
inline constexpr std::string_view kCannotBeResolved = "> cannot be resolved!";

// User buttons and their file.
inline constexpr std::string_view kUserButtonsFile = "QuibblyB.cfg";
// As with kSettingsSaved, the extension here is in capitals while the file name constant's is
// lower case.
inline constexpr std::string_view kUserButtonsSaved = "QuibblyB.CFG Saved";
// Refers to the Alt+G "Populate a Button" key that kHotkeysLines lists.
inline constexpr std::string_view kPopulateNeedsAddress =
    "ERROR: For Alt+G - Pick an IP not a FQDN";
inline constexpr std::string_view kClearButtonsQuestion = "Are you sure?";
inline constexpr std::string_view kClearButtonsCaption = "Request to Clear User Buttons";
inline constexpr std::string_view kUserButtonsCleared = "User Buttons cleared";
inline constexpr std::string_view kRequestCancelled = "Request Cancelled";
inline constexpr std::string_view kClearButtonQuestion = "Are you Sure?";
// With kClearButtonCaptionEnd it wraps a button's number: "Button " + "3" + " Clear Request".
inline constexpr std::string_view kClearButtonCaptionLead = "Button ";
inline constexpr std::string_view kClearButtonCaptionEnd = " Clear Request";
inline constexpr std::string_view kClearCancelled = "Clear Cancelled";
inline constexpr std::string_view kButtonIsBlank = "This Button is Blank";

// Receiving: the ban, echoes, sounds and the chat lines of messages and echoes.
inline constexpr std::string_view kNoBannedAddress = "000.000.000.000";
inline constexpr std::string_view kBanActivated = "Alert! Ban User activated";
// Both leads are followed by a name, then kEchoAddressJoin and the address: "Echo sent to " + name
// + " at " + address.
inline constexpr std::string_view kEchoNotSentLead = "Echo not sent to ";
inline constexpr std::string_view kEchoSentLead = "Echo sent to ";
inline constexpr std::string_view kEchoAddressJoin = " at ";
// There are two blanks after "from". The status reads kEchoStatusLead + name + kEchoStatusAddress
// + address + kEchoStatusRtt + round-trip milliseconds + kEchoStatusEnd.
inline constexpr std::string_view kEchoStatusLead = "ECHO from  ";
inline constexpr std::string_view kEchoStatusAddress = " at IP ";
inline constexpr std::string_view kEchoStatusRtt = " in RTT of ";
inline constexpr std::string_view kEchoStatusEnd = " msec.";
inline constexpr std::string_view kEchoLineLead = "Echo from ";
// Unlike kEchoLineLead it starts with two blanks, which keep it apart from whatever precedes it on
// the chat line. kEchoLineJoin then separates the name from what follows.
inline constexpr std::string_view kEchoLineStampedLead = "  Echo from ";
inline constexpr std::string_view kEchoLineJoin = " : ";
// Ends the line of a datagram whose header names another address than the one it came from.
inline constexpr std::string_view kSentFromLead = " [sent from ";
inline constexpr std::string_view kSentFromEnd = "]";
// Bare file names, so Windows looks them up relative to the current directory rather than in a
// fixed folder.
inline constexpr std::string_view kMessageSound = "inpop.wav";
inline constexpr std::string_view kEchoSound = "echo.wav";

// The switches of receiving and sending.
inline constexpr std::string_view kBanOnCaption = "&Ban User is ON";
inline constexpr std::string_view kBanOffCaption = "&Ban User is Off";
// The leading blank lets it follow an address or name directly: "x" + this gives "x was Banned".
inline constexpr std::string_view kBannedEnd = " was Banned";
// A whole sentence of its own rather than an ending to append after a name.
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
// The CR LF breaks the box text after "YOUR"; the edit box it points to is the lower-left one of
// the window.
inline constexpr std::string_view kNameMissing =
    "ERROR: Cannot Send. Please enter YOUR\r\nName/ID in the lower left Edit box!";
inline constexpr std::string_view kOwnAddressMissing =
    "ERROR: Cannot Send. Your\r\nWAN or LAN IP is missing!";
inline constexpr std::string_view kCannotResolve = "Unable to resolve that FQDN";
// This refusal and kWanModeRefusal mirror each other: each names the current mode and the kind of
// address it will not send to.
inline constexpr std::string_view kLanModeRefusal =
    "You are in LAN mode!\r\nCannot send to a WAN IP";
inline constexpr std::string_view kWanModeRefusal =
    "You are in WAN mode!\r\nCannot send to a LAN IP";
inline constexpr std::string_view kConnectionFailed = "Connection to remote failed";
inline constexpr std::string_view kSendFailed = "UDP text send failed";
inline constexpr std::string_view kWaitingOnEcho = "Waiting on Echo!";
// The three buttons of a Yes/No/Cancel box map to three answers. Yes sends to buttons one to
// three, No to buttons four and five, and Cancel sends nothing.
inline constexpr std::string_view kBroadcastQuestion =
    "Click <Yes> to Send to Buttons One, Two and Three\r\n"
    "Click <No> to Send to just 4 and 5 <Cancel> to Exit";
inline constexpr std::string_view kBroadcastCaption = "Broadcast a Quibbly";
inline constexpr std::string_view kBroadcastCancelled = "Broadcast to all Cancelled!";
// With kBroadcastFailedEnd it frames the target: "The connection to " + name + " failed!".
inline constexpr std::string_view kBroadcastFailedLead = "The connection to ";
inline constexpr std::string_view kBroadcastFailedEnd = " failed!";

// Away mode.
inline constexpr std::string_view kAwayFile = "away.txt";
// It opens with two CR LF pairs, so the text starts after two empty lines, and it ends with one CR
// LF.
inline constexpr std::string_view kBuiltInAwayText =
    "\r\n\r\nQST: Thanks for your message. I am currently away\r\n"
    "from my terminal. I will reply to your message as\r\n"
    "soon as I return. Thanks.\r\n";
// Closes the parenthesis that kAwayDelayLead, kAwayOnLead and kAwayOffLead leave open: "Away Delay
// (" + "5" + " Min)" gives "Away Delay (5 Min)".
inline constexpr std::string_view kAwayMinutesEnd = " Min)";
inline constexpr std::string_view kAwayDelayLead = "Away Delay (";
inline constexpr std::string_view kAwayOnCaption = "&Away is ON";
inline constexpr std::string_view kAwayOffCaption = "&Away is OFF";
// The exclamation mark sets it apart from kAwayOnCaption, yet it still contains kAwayOnWord, so it
// reads back as on.
inline constexpr std::string_view kAwayAtStartCaption = "&Away is ON!";
// The away switch reads its state back from its caption by this word.
inline constexpr std::string_view kAwayOnWord = "ON";
inline constexpr std::string_view kAwayOnLead = "Away ON! Delay=(";
inline constexpr std::string_view kAwayOffLead = "Away OFF! Delay=(";
// With kAwayStepEnd it wraps the delay in minutes: "Away On Delay = " + "3" + " Minutes". Ctrl+T
// in kHotkeysLines steps this delay between 3 and 15.
inline constexpr std::string_view kAwayStepLead = "Away On Delay = ";
inline constexpr std::string_view kAwayStepEnd = " Minutes";

// Chat logs: the screen file, its roll-over, per-user logs and Buffer1.
inline constexpr std::string_view kScreenFile = "SCREEN.TXT";
inline constexpr std::string_view kScreenArchiveFile = "SCREEN_DB.TXT";
// Appended to a nickname, after the characters in kNicknameUnsafe have been replaced: the nickname
// "a/b" gives the file "a b.TXT".
inline constexpr std::string_view kUserLogEnd = ".TXT";
// A nickname names a file; these characters cannot stand in a file name and become spaces.
inline constexpr std::string_view kNicknameUnsafe = "/\\[]:*|+=;,?";
// Dates and times are joined as "Recorded on " + date + kDateTimeJoin + time.
inline constexpr std::string_view kRecordedOnLead = "Recorded on ";
inline constexpr std::string_view kDateTimeJoin = " at ";
inline constexpr std::string_view kNewScreenFileLead = "New SCREEN File Started on ";
// It names SCREEN.TXT literally, as kScreenFile does; the two must be changed together.
inline constexpr std::string_view kChatSaved = "Chat dialog saved/appended to SCREEN.TXT";
inline constexpr std::string_view kNothingToShow =
    "There is nothing to show.\r\nYou have not saved any\r\nchat dialog yet!";
inline constexpr std::string_view kAutoRecordOn = "Auto Record is On";
inline constexpr std::string_view kAutoRecordOff = "Auto Record is Off";
inline constexpr std::string_view kUserLogsOn = "User Logs are ON";
inline constexpr std::string_view kUserLogsOff = "User Logs are OFF";
inline constexpr std::string_view kClearCommand = "/CLEAR";
// It names /CLEAR literally, matching kClearCommand.
inline constexpr std::string_view kBufferSaved = "Saved to Buffer1 - type /CLEAR to clear Buffer1";
inline constexpr std::string_view kBufferCleared = "Buffer1 Cleared";
inline constexpr std::string_view kBufferDisplayed = "Buffer1 Displayed";

// Companion programs, web pages and the help boxes.
inline constexpr std::string_view kOpenAddressCommand = "rundll32.exe url.dll,FileProtocolHandler ";
inline constexpr std::string_view kViewerProgram = "view.exe";
inline constexpr std::string_view kViewerPicture = "default.jpg";
inline constexpr std::string_view kViewerMissing = "View.exe NOT Found!";
inline constexpr std::string_view kTransferProgram = "SENDFILE.exe";
// The command adds a "/run" argument and is in lower case, while kTransferProgram, in capitals, is
// the name looked for on disk.
inline constexpr std::string_view kTransferCommand = "sendfile.exe /run";
inline constexpr std::string_view kTransferMissing = "SENDFILE.exe NOT Found!";
inline constexpr std::string_view kRecorderProgram = "VOICEREC.exe";
inline constexpr std::string_view kRecorderCommand = "voicerec.exe";
inline constexpr std::string_view kRecorderStarting = "Initializing VoiceRec/Play";
inline constexpr std::string_view kSystemRecorderStarting = "Trying Windows VoiceRec/Play";
// An absolute path into the Windows system folder, unlike the bare companion program names, which
// are relative.
inline constexpr std::string_view kSystemRecorder = "c:\\windows\\system32\\sndrec32.exe";
inline constexpr std::string_view kUpdaterProgram = "IPKEEP.EXE";
inline constexpr std::string_view kUpdaterMissing = "IPKEEP.EXE NOT Found!";
inline constexpr std::string_view kVoiceProgram = "RU_VAZI.EXE";
inline constexpr std::string_view kVoiceMissing = "RU_VAZI.EXE NOT Found!";
inline constexpr std::string_view kBookEditProgram = "BOOKEDIT.EXE";
// Its leading blank separates the argument from kBookEditProgram when the two are joined.
inline constexpr std::string_view kBookEditArgument = " /L";
inline constexpr std::string_view kBookEditMissing = "BOOKEDIT.EXE NOT Found!";
// Names the address book file, which has no constant in this file, and only as text shown in the
// caption.
inline constexpr std::string_view kBookEditCaption = "Request to Edit QuibblyA.CFG";
inline constexpr std::string_view kBookEditQuestion =
    "This option will close Quibbly and run BOOKEDIT.\r\n"
    "After editing, closing BOOKEDIT will restart Quibbly.\r\n"
    "Choose Yes to Continue, or No to Exit";
// Each path starts with a slash so it can follow a host name that ends without one.
inline constexpr std::string_view kHelpPagePath = "/ham/qbhelp.php";
inline constexpr std::string_view kFaqPagePath = "/ham/qb_faq.php";
inline constexpr std::string_view kHistoryPagePath = "/ham/qbbnbug.txt";
inline constexpr std::string_view kMailLead = "mailto:";
// A mail link is kMailLead + address + this, so the subject travels as a query on the mailto
// address.
inline constexpr std::string_view kMailSubject = "?subject=Re: Quibbly";
inline constexpr std::string_view kComplyCaption = "Request to Comply";
inline constexpr std::string_view kComplyQuestion =
    "Quibbly will Minimize while \r\ncomplying with your request.\r\nYes to Continue, No to Exit";
inline constexpr std::string_view kIpTracerPath = "/ip_tracer/";
// It ends with "q=", so the search words are appended directly after it.
inline constexpr std::string_view kSearchPath = "/#sclient=psy&q=";
inline constexpr std::string_view kDictionaryPath = "/meaning/";
inline constexpr std::string_view kSpellCheckPath = "/public-spell-checker.html";
inline constexpr std::string_view kNothingToSearch = "Error! Nothing Selected to Google!";
inline constexpr std::string_view kNoWordToCheck = "Error! No word Selected to Spell Check!";
inline constexpr std::string_view kNoTextToCheck = "Error! No Text Selected to Check Spelling!";
// The apostrophe is the typographic one of Windows-1252 (0x92), as the box has always shown it.
inline constexpr std::string_view kFirewallTips =
    "It is essential for the correct operation of Quibbly that UDP ports 54538 and 54539 are "
    "granted\r\n"
    "unrestricted access to the internet. A typical home setup is a PC with software firewall, "
    "router\r\n"
    "and modem.  Each has to be configured for Quibbly to work correctly.\r\n"
    "\r\n"
    "1) Approve Quibbly through the PC\x92s software firewall\r\n"
    "2) Port Forward Quibbly UDP ports 54538 and 54539 or DMZ the PC though the router\r\n"
    "3) Set Port Follow Through or DMZ the DSL modem\r\n"
    "\r\n"
    "The above will in no way compromise the security of the PC.";
inline constexpr std::string_view kAboutLead =
    "     Quibbly, Popup Instant Messaging\r\n   Peer2Peer Chat Client Version ";
inline constexpr std::string_view kAboutEnd =
    "\r\nCopyright the Quibbly authors. All rights reserved.\r\n"
    "Free to use; provided as is, without any warranty.";

// Backups.
inline constexpr std::string_view kBackupFolder = "QB_BACKUPS";
inline constexpr std::string_view kProgramFile = "quibbly.exe";
// Unlike kDateTimeJoin's " at ", this uses underscores, so a name built with it contains no
// blanks.
inline constexpr std::string_view kStampJoin = "_at_";
inline constexpr std::string_view kProgramBackupLead = "QUIBBLY-EXE_";
// Program backups end in .OLD, while the three configuration backups share kConfigBackupEnd.
inline constexpr std::string_view kProgramBackupEnd = ".OLD";
inline constexpr std::string_view kAddressBookBackupLead = "QUIBBLYA_";
inline constexpr std::string_view kSettingsBackupLead = "QUIBBLYD4_";
inline constexpr std::string_view kUserButtonsBackupLead = "QUIBBLYB_";
inline constexpr std::string_view kConfigBackupEnd = ".BAK";
inline constexpr std::string_view kBackupsCompleted = "Backups completed!";

// The small window commands of the menus and Ctrl keys.
inline constexpr std::string_view kChatCleared = "Chat Window Cleared";
inline constexpr std::string_view kPollingDisabledLead = "Polling Disabled at ";
inline constexpr std::string_view kPollingEnabledLead = "Polling Enabled at ";
inline constexpr std::string_view kProgramFolderTitleLead = "Quibbly's Folder is ";
// With kIconInstalledEnd it wraps the icon's number: "Icon #" + "2" + " Installed".
inline constexpr std::string_view kIconInstalledLead = "Icon #";
inline constexpr std::string_view kIconInstalledEnd = " Installed";
inline constexpr std::string_view kSkipLineOn = "Skip a Line is On";
inline constexpr std::string_view kSkipLineOff = "Skip a Line is OFF";
inline constexpr std::string_view kWordWrapOn = "WordWrap is On";
inline constexpr std::string_view kWordWrapOff = "WordWrap is Off";
inline constexpr std::string_view kOnTopOn = "Quibbly Now On Top";
inline constexpr std::string_view kOnTopOff = "Quibbly NOT On Top";
inline constexpr std::string_view kMinimiseToTray = "Minimize to ToolTray is ON";
inline constexpr std::string_view kMinimiseToTaskbar = "Minimize to Taskbar is ON";
// The two Enter-key texts describe the two states of one switch; kEnterSends has the same text as
// kEnterSendsOnCaption.
inline constexpr std::string_view kEnterMakesLineBreaks =
    "Use Enter key for linefeeds and Ctrl+Enter to Send";
inline constexpr std::string_view kEnterSends = "Enter key to Send is ON";
inline constexpr std::string_view kStockSendFont = "Send Font set to System Default";

// The hotkeys window, line by line; the blanks inside the lines are as the window has always
// shown them.
inline constexpr std::string_view kHotkeysLines[] = {
    "Ctrl+B  Block PopDowns",
    "Ctrl+D  Down scroll to End",
    "Ctrl+E Tog Encryption",
    "Ctrl+F  Save D4.CFG file",
    "Ctrl+G  Stop SPLASH Screen",
    "Ctrl+H  Show Hotkeys",
    "Ctrl+I  Icon Change",
    "Ctrl+J  Jump a Line",
    "Ctrl+K  Kill Quibbly",
    "Ctrl+L  Save A.CFG file",
    "Ctrl+M  Minimize QB",
    "Ctrl+N  Backup Quibbly",
    "Ctrl+O Tog UserLogs",
    "Ctrl+P  Run FTP utility",
    "Ctrl+Q  Resend Last Msg",
    "Ctrl+R  Read ChatLog",
    "Ctrl+S  Sends Quibbly",
    "Ctrl+T  AwayDelay 3 to 15m",
    "Ctrl+U  Recover Sent text",
    "Ctrl+W  Restore A.CFG",
    "Ctrl+1 Save Send 2buffer",
    "Ctrl+2  Clear Chat Text",
    "Ctrl+8  UnSmear GUI",
    "Ctrl+9  Line Feeds",
    " ",
    "Alt+G  Populate a Button",
    "Alt+K Fast IP/Addr Delete",
    "F1/F5  Clears a Button",
    "F6  Send to All Buttons",
    "F7  Share User Buttons",
    "F8/F9  Find/Find Again",
    " ",
    "Use ENTER to Send",
    "Alt+Enter to add CRLF",
};

// The upgrade check ("&UpGrade").
inline constexpr std::string_view kUpgradeHelperFile = "upgrade.exe";
inline constexpr std::string_view kUpgradeDownloadFile = "quibbly.upg";
inline constexpr std::string_view kUpgradeChecking = "Now Checking for upgrade - please standby!";
inline constexpr std::string_view kUpgradeSocketFailed = "Could not access Network Socket";
// The attempt number is appended after "# ".
inline constexpr std::string_view kUpgradeConnectTryLead = "Connect try # ";
inline constexpr std::string_view kUpgradeConnectFailed =
    "Could not establish a connection - Aborting";
// A progress line is built as "Bytes Recv " + count + kUpgradeSecondsToGo + seconds.
inline constexpr std::string_view kUpgradeBytesLead = "Bytes Recv ";
inline constexpr std::string_view kUpgradeSecondsToGo = " Sec to go: ";
inline constexpr std::string_view kUpgradeDownloadedLead = "Downloaded ";
// It ends with CR LF, unlike kUpgradeReceivedEnd, so whatever follows starts on a new line.
inline constexpr std::string_view kUpgradeDownloadedEnd = " bytes\r\n";
inline constexpr std::string_view kUpgradeReceivedLead = "Received - ";
inline constexpr std::string_view kUpgradeReceivedEnd = " bytes";
inline constexpr std::string_view kUpgradeMostRecent = "Your version is the most recent!";
inline constexpr std::string_view kUpgradeHelperMissing =
    "upgrade.exe is missing!\r\nYou will have to do a manual upgrade.\r\nSee RAREZE.TXT for HOW";
inline constexpr std::string_view kUpgradeHelperWriteFailed =
    "Could not write upgrade.exe - Aborting";
inline constexpr std::string_view kUpgradeDownloadWriteFailed =
    "Could not write quibbly.upg - Aborting";
// Why a download that differs from the running program was not handed over.
inline constexpr std::string_view kUpgradeRefusedNoReply =
    "Upgrade refused - no reply from the upgrade server";
// Every refusal reason starts with the same "Upgrade refused - " words, so they read alike in the
// chat.
inline constexpr std::string_view kUpgradeRefusedBadStatus =
    "Upgrade refused - the upgrade server did not send the program";
inline constexpr std::string_view kUpgradeRefusedTruncated =
    "Upgrade refused - the download is incomplete";
inline constexpr std::string_view kUpgradeRefusedNotAProgram =
    "Upgrade refused - the download is not a Windows program";
inline constexpr std::string_view kUpgradeRefusedNoSignature =
    "Upgrade refused - the download has no signature";
inline constexpr std::string_view kUpgradeRefusedBadSignature =
    "Upgrade refused - the download's signature is not genuine";

// Save as and Open file.
inline constexpr std::string_view kSaveAsTitle = "Quibbly Save File Browser";
// The file name offered by the save dialog before the user changes it.
inline constexpr std::string_view kSaveAsFileName = "c_dialog.txt";
inline constexpr std::string_view kOpenFileTitle = "Quibbly Select File to Open";
// Pairs of name and pattern for the file dialogs, each ended by a NUL, the list by a second.
inline constexpr char kTextFileFilters[] = "Text Files\0*.TXT;*.CFG\0All Files\0*.*\0";
inline constexpr std::string_view kSaveCanceled = "Save File Canceled";
inline constexpr std::string_view kOpenedLead = "Opened ";
inline constexpr std::string_view kOpenCanceled = "Open File Canceled";

// Printing.
inline constexpr std::string_view kNothingToPrint = "Job Cancelled - Nothing to Print";
inline constexpr std::string_view kPrinting = "Printing.....";
inline constexpr std::string_view kPrintMethodCaption = "Print method";
// Three buttons and three answers: Yes prints double spaced, No prints without double spacing, and
// Cancel is the way out when no printer exists.
inline constexpr std::string_view kPrintMethodQuestion =
    "CAUTION: If you have NO Printer - Click Cancel NOW\r\n"
    "OR To Print Double Spaced - click YES -or- click NO";
inline constexpr std::string_view kPrintCanceled = "Print Job Canceled";
inline constexpr std::string_view kNoPrinter = "No Printer Found or Canceled";
inline constexpr std::string_view kPrintSent = "Text Sent to Print Que";
inline constexpr std::string_view kPrintDocumentName = "Text document";

// Find, fonts and colours.
inline constexpr std::string_view kNothingToFind = "Nothing to Find!";
// The CR LF splits the prompt over two lines. The text to find is taken from the send window, as
// FindState's search_text holds it.
inline constexpr std::string_view kEnterTextToFind = "Enter Text to Find\r\nin Send Window";
inline constexpr std::string_view kNothingFound = "Nothing Found!";
inline constexpr std::string_view kTextFound = "Text Found!";
// Shown when Find next runs out of matches. It differs from kNothingFound, which is shown when no
// match is found.
inline constexpr std::string_view kEndOfSearch = "End of Search!";
inline constexpr std::string_view kFontCancelled = "Font change cancelled!";
inline constexpr std::string_view kColourCancelled = "BGC change Canceled";

// Run at Windows start.
inline constexpr std::string_view kRunKeyPath =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";
// The value is written under kRunKeyPath. Windows starts the programs listed under that Run key
// when the user logs on.
inline constexpr std::string_view kRunValueName = "QUIBBLY";
inline constexpr std::string_view kRunKeyError = "Error Opening Run Key";
// Shown when the registry refuses the change, instead of claiming it was made.
inline constexpr std::string_view kRunKeyWriteError = "Error Writing Run Key";
inline constexpr std::string_view kRunOptionsCaption = "Quibbly Start Options";
inline constexpr std::string_view kRunOnStartQuestion = "Make Quibbly Run on Win Start?";
inline constexpr std::string_view kStopRunQuestion = "Stop Run on Win Start?";
inline constexpr std::string_view kRunsOnStart = "Quibbly will Run on Windows Start";
inline constexpr std::string_view kNotRunOnStart = "Quibbly will not Run on Windows Start";

// Private messages (the chat lines of the contacts themselves are private_messages.cpp's).
inline constexpr std::string_view kPrivateMark = " [private]";
inline constexpr std::string_view kNotPrivateMark = " [not private]";
inline constexpr std::string_view kPrivateMessagesFailed =
    "Private messages need a key of this copy, and none could be made or kept";
// The "Private Messages" dialog's lines.
inline constexpr std::string_view kPrivateNameLead = "Name: ";
inline constexpr std::string_view kPrivateAddressLead = "Address: ";
inline constexpr std::string_view kPrivateNoAddress = "none (pick an entry with an address)";
inline constexpr std::string_view kPrivateStateLead = "State: ";
inline constexpr std::string_view kPrivateStateNone = "not private";
// Each state line follows kPrivateStateLead. The bracketed words say which side holds which key,
// so the two "offered" states can be told apart.
inline constexpr std::string_view kPrivateStateOffered =
    "offered (we sent our key, and hold none of theirs)";
inline constexpr std::string_view kPrivateStateOfferedToUs =
    "offered to us (we hold their key, and have not accepted it)";
inline constexpr std::string_view kPrivateStatePrivate = "private";
// Follows kPrivateStateLead like the other states, and asks the user to check kSafetyNumberLead's
// number before accepting the new key.
inline constexpr std::string_view kPrivateStateNewKey =
    "private; they offer a new key: compare the safety number before you accept it";
inline constexpr std::string_view kSafetyNumberLead = "Safety number: ";

}  // namespace quibbly
