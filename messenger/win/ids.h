/* Identifiers of the messenger's controls, menu items and window messages; quibbly.rc includes
   it too, so the C++ part is hidden from the resource compiler. */
#pragma once

/* The "Private Messages" dialog (quibbly.rc) and its controls. */
#define QB_PRIVATE_DIALOG 400
#define QB_PRIVATE_NAME 401
#define QB_PRIVATE_ADDRESS 402
#define QB_PRIVATE_STATE 403
#define QB_PRIVATE_SAFETY 404
#define QB_PRIVATE_OFFER 405
#define QB_PRIVATE_ACCEPT 406
#define QB_PRIVATE_STOP 407

#ifndef RC_INVOKED

#include <windows.h>

#include "messenger/menu_command.h"

// Main window controls.
inline constexpr int kChatWindowId = 101;
inline constexpr int kSplitterId = 102;
inline constexpr int kSendWindowId = 103;
inline constexpr int kNameBoxId = 104;
inline constexpr int kAddressBoxId = 105;
inline constexpr int kNickBoxId = 106;
inline constexpr int kAddressPickerId = 107;
inline constexpr int kSendButtonId = 108;
inline constexpr int kQuickButtonFirstId = 110;  // 110-114 for the five user buttons
inline constexpr int kStatusBarId = 120;

// Away-text window controls.
inline constexpr int kAwayEditorId = 201;
inline constexpr int kAwayUseId = 202;
inline constexpr int kAwayCancelId = 203;
inline constexpr int kAwayClearId = 204;

// Hotkeys window.
inline constexpr int kHotkeysTextId = 301;

// Menu items: one id per command, in command order.
inline constexpr UINT kMenuIdFirst = 1000;
inline constexpr UINT kContextIdFirst = 2000;

constexpr UINT MenuId(MenuCommand command) {
    return kMenuIdFirst + static_cast<UINT>(command);
}
constexpr UINT ContextId(ContextCommand command) {
    return kContextIdFirst + static_cast<UINT>(command);
}

// Window messages of our own.
inline constexpr UINT kTrayMessage = WM_APP + 1;
// A multimedia timer fired (wparam: which); posted from the timer thread to the window thread.
inline constexpr UINT kTimerMessage = WM_APP + 2;
// A datagram waits on a listening socket (WSAAsyncSelect, FD_READ): it ends a resting pass's
// wait; the pass itself reads it.
inline constexpr UINT kSocketMessage = WM_APP + 3;

#endif
