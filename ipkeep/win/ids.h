/* Identifiers of the updater's controls, icons and window messages; ipkeep.rc includes it too,
   so the C++ part is hidden from the resource compiler. */
#pragma once

/* The program icon (window, and tray while minimised) and the two tray states. The program
   icon has the lowest number so that Explorer shows it for the exe. */
#define IDI_PROGRAM 1
#define IDI_IDLE_NAME "ICON1"
#define IDI_UPDATING_NAME "ICON2"

#ifndef RC_INVOKED

#include <windows.h>

// Controls of the main window.
inline constexpr int kDataWindowId = 101;
inline constexpr int kHostNameBoxId = 102;
inline constexpr int kUserNameBoxId = 103;
inline constexpr int kPasswordBoxId = 104;
inline constexpr int kProviderBoxId = 105;
inline constexpr int kWanAddressBoxId = 106;
inline constexpr int kDynDnsBoxId = 107;
inline constexpr int kNoIpBoxId = 108;
inline constexpr int kDebugSwitchId = 109;
inline constexpr int kRunButtonId = 110;
inline constexpr int kForceButtonId = 111;
inline constexpr int kGetIpButtonId = 112;
inline constexpr int kClearButtonId = 113;
inline constexpr int kStopButtonId = 114;
inline constexpr int kStatusBarId = 115;

// Window messages of our own.
inline constexpr UINT kTrayMessage = WM_APP + 1;  // the tray icon's mouse events (lparam)
inline constexpr UINT kViewMessage = WM_APP + 2;  // view changes are waiting in the queue

#endif
