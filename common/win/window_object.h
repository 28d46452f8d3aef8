// The C++ object behind a window: the one passed as CreateWindowEx's last argument, kept with
// the window, so that a window procedure can hand each message to it.
#pragma once

#include <windows.h>

// For a window procedure: the object of `window`, stored at WM_NCCREATE from its CREATESTRUCT.
// Null for the few messages before WM_NCCREATE, which then go to DefWindowProc.
void* WindowObject(HWND window, UINT message, LPARAM lparam);
