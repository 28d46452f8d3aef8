// Which clicked links in the conversation the messenger hands to the system to open.
#pragma once

#include <string_view>

// True only for a web or mail address: "http://", "https://" or "mailto:" at the start, any
// letter case, followed by at least one character that is neither a space nor a control
// character. Anything else a peer may have typed (a program path, a command line, "file:",
// "www." without a scheme) is never opened.
bool IsOpenableLink(std::string_view link);
