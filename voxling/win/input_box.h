// The general input box: a prompt, an edit field, OK and Cancel, from a template in memory.
#pragma once

#include <windows.h>

#include <string>

// Shows the modal box centred on the screen with `text` in the field. OK puts up to 259
// characters back into `text` and gives true; Cancel gives false.
bool InputBox(HWND owner, const std::string& title, const std::string& prompt, std::string& text);
