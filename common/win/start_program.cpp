// Starting another program without waiting for it.
#include "common/win/start_program.h"

#include <windows.h>

#include <vector>

bool StartProgram(const std::string& command_line) {
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(command_line.begin(), command_line.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string QuotedCommandLine(const std::string& program, const std::string& argument) {
    std::string line = "\"" + program + "\"";
    if (!argument.empty()) line += " " + argument;
    return line;
}
