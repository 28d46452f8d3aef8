// The folder a program keeps its files in, taken from its command line.
#include "common/program_folder.h"

std::string ProgramFolder(std::string_view command_line) {
    const size_t start = command_line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    std::string_view word = command_line.substr(start);
    if (word.front() == '"') {
        // Windows and Wine both quote a path with spaces; a missing closing quote ends the line.
        word.remove_prefix(1);
        word = word.substr(0, word.find('"'));
    } else {
        word = word.substr(0, word.find_first_of(" \t"));
    }
    const size_t slash = word.rfind('\\');
    if (slash == std::string_view::npos) return {};
    return std::string(word.substr(0, slash + 1));
}
