// Control ids and resources of the address book editor; the .rc file includes it too.
#pragma once

#define kEditorIconId 1

#ifndef RC_INVOKED
#include <windows.h>

inline constexpr int kEntryListId = 101;
inline constexpr int kHostNameBoxId = 102;
inline constexpr int kQuadBox1Id = 103;
inline constexpr int kQuadBox2Id = 104;
inline constexpr int kQuadBox3Id = 105;
inline constexpr int kQuadBox4Id = 106;
inline constexpr int kNicknameBoxId = 107;
inline constexpr int kAddButtonId = 110;
inline constexpr int kDeleteButtonId = 111;
inline constexpr int kClearButtonId = 112;
inline constexpr int kLoadButtonId = 113;
inline constexpr int kSaveButtonId = 114;
inline constexpr int kSortButtonId = 115;
inline constexpr int kHelpButtonId = 116;
inline constexpr int kExitButtonId = 117;
inline constexpr int kEditorStatusId = 120;

// An Alt hotkey, handled once the system's menu search for it is over.
inline constexpr UINT kAltKeyMessage = WM_APP + 1;
#endif
