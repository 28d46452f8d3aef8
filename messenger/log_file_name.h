// The file name of a per-user log, made from a nickname that a remote peer chose.
#pragma once

#include <string>
#include <string_view>

// nickname + ".TXT", made safe to open in the current folder: the characters that cannot stand
// in a file name (the twelve the logs have always replaced, the three Windows forbids besides,
// and control characters) become spaces; a name Windows keeps for a device ("CON", "COM1",
// "LPT9.X" ...) or a name of dots only gets a "_" in front.
std::string LogFileName(std::string_view nickname);
