// The folder a program keeps its files in, taken from its command line.
#include "common/program_folder.h"

#include <algorithm>

namespace {

constexpr std::string_view kBlanks = " \t";

// The program path, and where the text after it starts.
std::string_view FirstWord(std::string_view command_line, size_t& rest) {
    const size_t start = command_line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        rest = command_line.size();
        return {};
    }
    std::string_view word = command_line.substr(start);
    if (word.front() == '"') {
        // Windows and Wine both quote a path with spaces; a missing closing quote ends the line.
        word.remove_prefix(1);
        word = word.substr(0, word.find('"'));
        rest = std::min(command_line.size(), start + word.size() + 2);
    } else {
        word = word.substr(0, word.find_first_of(kBlanks));
        rest = start + word.size();
    }
    return word;
}

}  // namespace

std::vector<std::string> CommandLineArguments(std::string_view command_line) {
    size_t at = 0;
    FirstWord(command_line, at);
    std::vector<std::string> words;
    for (;;) {
        at = command_line.find_first_not_of(kBlanks, at);
        if (at == std::string_view::npos) break;
        const size_t end = command_line.find_first_of(kBlanks, at);
        words.emplace_back(command_line.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return words;
}

std::string ProgramFolder(std::string_view command_line) {
    size_t rest = 0;
    const std::string_view word = FirstWord(command_line, rest);
    const size_t slash = word.rfind('\\');
    if (slash == std::string_view::npos) return {};
    return std::string(word.substr(0, slash + 1));
}
