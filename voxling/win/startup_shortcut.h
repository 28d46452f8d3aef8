// The start-up shortcut "Voxling.lnk" in the user's Startup folder, which starts the program
// with "/min" at logon.
#pragma once

#include <string>

bool StartupShortcutExists();
// Creates it (when it does not exist) for `program_path`; false when it could not be made.
bool CreateStartupShortcut(const std::string& program_path);
void RemoveStartupShortcut();
