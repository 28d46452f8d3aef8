// Starting another program without waiting for it.
#pragma once

#include <string>

// Starts `command_line` (the program path first, quoted when it holds spaces) and returns at
// once; the program's result is never looked at. False when it could not be started.
bool StartProgram(const std::string& command_line);

// The command line for `program` with an optional argument, the path in double quotes.
std::string QuotedCommandLine(const std::string& program, const std::string& argument = {});
