// Command ids and window messages of the picture viewer.
#pragma once

#include <windows.h>

inline constexpr UINT kOpenPictureId = 101;
inline constexpr UINT kExitId = 102;

// The one-shot start timer's expiry, posted to the window.
inline constexpr UINT kStartTimerMessage = WM_APP + 1;
