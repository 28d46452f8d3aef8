// The "Private Messages" dialog of the "&IPFile" menu, on the address picker's entry.
#pragma once

#include <windows.h>

class Messenger;

// Shows the dialog until it is closed; its buttons act on the picked entry through the core.
void ShowPrivateMessagesDialog(HINSTANCE instance, HWND owner, Messenger& core);
