// The viewer's rules outside the window: its title, the dialog's filter list, its argument.
#include "view/viewer_rules.h"

#include "common/program_folder.h"
#include "common/text.h"
#include "view/texts.h"

using namespace view;

std::string PictureTitle(std::string_view path) {
    std::string title(kViewerPictureTitle);
    title += path;
    return title;
}

std::string PictureFilterList() {
    std::string list;
    for (const PictureFilter& filter : kPictureFilters) {
        list += filter.name;
        list += '\0';
        list += filter.patterns;
        list += '\0';
    }
    list += '\0';
    return list;
}

std::string PictureArgument(std::string_view command_line) {
    // The argument words joined again keep a path with spaces whole.
    std::string rest;
    for (const std::string& word : CommandLineArguments(command_line)) {
        if (!rest.empty()) rest += ' ';
        rest += word;
    }
    rest = TrimBlanks(rest);
    if (rest.size() >= 1 && rest.front() == '"') {
        const size_t close = rest.find('"', 1);
        return rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return rest;
}
