// The folder a program keeps its files in, taken from its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The first word of a command line (in double quotes, or up to the first space) up to and
// including its last "\". Empty when the word holds no "\".
std::string ProgramFolder(std::string_view command_line);

// The words after the first one (the program path, quoted or not), split at spaces and tabs.
std::vector<std::string> CommandLineArguments(std::string_view command_line);
