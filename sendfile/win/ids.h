/* Identifiers of the file transfer tool's controls and window messages; sendfile.rc includes it
   too, so the C++ part is hidden from the resource compiler. */
#pragma once

#ifndef RC_INVOKED

#include <windows.h>

inline constexpr int kLogId = 101;
inline constexpr int kAddressListId = 102;
inline constexpr int kFolderBoxId = 103;
inline constexpr int kRecvButtonId = 104;
inline constexpr int kSendButtonId = 105;
inline constexpr int kRateId = 106;
inline constexpr int kRateLabelId = 107;
inline constexpr int kDPathButtonId = 108;
inline constexpr int kAbortButtonId = 109;
inline constexpr int kStatusBarId = 110;

// The engine has reported something: the window thread delivers it. Posted from any thread.
inline constexpr UINT kReportsMessage = WM_APP + 1;

#endif
