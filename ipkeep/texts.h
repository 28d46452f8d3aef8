// Texts of the updater's core that are shown to the user, written to files or sent on the wire.
#pragma once

#include <string_view>

// In a namespace of their own: every core links into one test binary, and the messenger has
// texts of the same names.
namespace ipkeep {

// Configuration files in the program folder, and the two provider modes of the first.
inline constexpr std::string_view kPreferencesFile = "IP_KEEP_P.cfg";
inline constexpr std::string_view kDynDnsAccountFile = "IP_KEEP_D1.cfg";
inline constexpr std::string_view kNoIpAccountFile = "IP_KEEP_D2.cfg";
inline constexpr std::string_view kDynDnsMode = "DNS";
inline constexpr std::string_view kNoIpMode = "NOIP";
inline constexpr std::string_view kDefaultWanAddress = "127.0.0.1";

// The box shown when the selected provider's account file is missing.
inline constexpr std::string_view kMessageCaption = "IPKEEP";
inline constexpr std::string_view kDynDnsAccountMissing =
    "IP_KEEP_D1.CFG File Missing\r\nEnter Data then close IPKEEP\r\nand run again";
inline constexpr std::string_view kNoIpAccountMissing =
    "IP_KEEP_D2.CFG File Missing\r\nEnter Data then close IPKEEP\r\nand run again";

// Start-up lines of the data window and the status bar.
inline constexpr std::string_view kVersionText = "v1.2";
inline constexpr std::string_view kAboutText =
    " Quibbly dynamic DNS updater: keeps one DynDNS or No-IP host at your WAN IP";
inline constexpr std::string_view kStartedAtLead = "Started at: ";
inline constexpr std::string_view kStartedOn = " on ";
inline constexpr std::string_view kReady = "DNS Updater ready to operate...";

// Buttons and the hidden switch.
inline constexpr std::string_view kRunning = "IPKEEP Running......";
inline constexpr std::string_view kStopped = "IPKEEP updating stopped!";
inline constexpr std::string_view kDebugOn = "Debug on";
inline constexpr std::string_view kDebugOff = "Debug Off";

// The check and the update request.
inline constexpr std::string_view kNotChanged = ": Your WAN IP has not changed";
inline constexpr std::string_view kServerIpLead = "Server IP is : ";
inline constexpr std::string_view kConnectErrorLead = "ERROR connecting to ";
inline constexpr std::string_view kConnectedLead = "Connected to : ";
inline constexpr std::string_view kCouldNotWrite = "Could not write request!";

// The judgement of a provider's reply; each follows the time of day.
inline constexpr std::string_view kDynDnsNoChangeWord = "nochg";
inline constexpr std::string_view kDynDnsGoodWord = "good";
inline constexpr std::string_view kStatusNoChange = ": WAN IP status: No Change.";
inline constexpr std::string_view kStatusUpdated = ": WAN IP status: Updated!";
inline constexpr std::string_view kStatusBadHostName = ": Bad HostName!";
inline constexpr std::string_view kStatusBadPassword = ": Bad Password!";
inline constexpr std::string_view kStatusBadUserName = ": Bad UserName!";

// The update requests.
inline constexpr std::string_view kNoIpRequestLead = "GET /dns?username=";
inline constexpr std::string_view kNoIpPasswordKey = "&password=";
inline constexpr std::string_view kNoIpHostNameKey = "&hostname=";
inline constexpr std::string_view kNoIpAddressKey = "&ip=";
inline constexpr std::string_view kDynDnsRequestLead = "GET /nic/update?system=dyndns&hostname=";
inline constexpr std::string_view kDynDnsAddressKey = "&myip=";
inline constexpr std::string_view kDynDnsRequestTail = "&wildcard=OFF&mx=&backmx=NO";
inline constexpr std::string_view kHttpVersionTail = " HTTP/1.0";
inline constexpr std::string_view kHostHeader = "Host: ";
inline constexpr std::string_view kAuthorizationHeader = "Authorization: Basic ";
inline constexpr std::string_view kUserAgentHeader = "User-Agent: QB_IPKEEP WinXP/1.1 ";
// What the debug log shows in place of a password or of the credentials.
inline constexpr std::string_view kHiddenSecret = "********";

// A protected password that this Windows user cannot read back (copied from another account).
inline constexpr std::string_view kPasswordUnreadable =
    "The stored password could not be read: please enter it again.";

// The window: its title (also how a second copy finds the first), tooltips, captions and tray.
inline constexpr std::string_view kWindowTitle = "IP_KEEP 1.2";
inline constexpr std::string_view kAlreadyRunning = "IP_KEEP 1.2 is already running!";
inline constexpr std::string_view kHostNameTip = "Enter SubDomain Name";
inline constexpr std::string_view kUserNameTip = "Enter User Name";
inline constexpr std::string_view kPasswordTip = "Enter Password";
inline constexpr std::string_view kProviderTip = "Enter DNS Providers Domain";
inline constexpr std::string_view kWanAddressTip = "WAN-IP shown or Entered Here";
inline constexpr std::string_view kDynDnsCaption = "DYNDNS";
inline constexpr std::string_view kDynDnsTip = "Checked = DYNDYN";
inline constexpr std::string_view kNoIpCaption = "NoIP";
inline constexpr std::string_view kNoIpTip = "Checked = NO_IP";
inline constexpr std::string_view kRunCaption = "Run";
inline constexpr std::string_view kRunTip = "Start DNS Updater";
inline constexpr std::string_view kForceCaption = "Force";
inline constexpr std::string_view kForceTip = "CAUTION: Force Update";
inline constexpr std::string_view kGetIpCaption = "Get IP";
inline constexpr std::string_view kGetIpTip = "Get your WAN-IP";
inline constexpr std::string_view kClearCaption = "Clear";
inline constexpr std::string_view kClearTip = "Clear Data Window";
inline constexpr std::string_view kStopCaption = "Stop";
inline constexpr std::string_view kStopTip = "Stop DNS updating!";
inline constexpr std::string_view kStatusBarTip = "Some system alerts will appear here";
inline constexpr std::string_view kTrayTip = "Left Click to Restore\r\nRight Click To Close IPKEEP";
inline constexpr std::string_view kCloseQuestion = "Are you sure?";
inline constexpr std::string_view kCloseQuestionCaption = "Request to Close IP_KEEP";

}  // namespace ipkeep
