// The chat window to and from a file the user picks: Save as and Open file.
#include <algorithm>

#include "common/files.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

void Messenger::SaveChatAs() {
    BusyScope busy(state_.busy_flag);
    const std::optional<std::string> path = view_.ChooseSaveAsFile(state_.program_folder);
    if (!path) {
        view_.ShowStatus(Text(kSaveCanceled));
        return;
    }
    files::Write(*path, view_.ChatWindowText());
    // A colon in the status bar would make the status clock take the text for news of the
    // moment and drop it.
    std::string shown = *path;
    std::replace(shown.begin(), shown.end(), ':', ';');
    view_.ShowStatus(shown);
}

void Messenger::OpenFileIntoChat() {
    BusyScope busy(state_.busy_flag);
    const std::optional<std::string> path = view_.ChooseFileToOpen();
    if (!path) {
        view_.ShowStatus(Text(kOpenCanceled));
        return;
    }
    view_.ClearChatWindow();
    // A file that cannot be read leaves the chat empty.
    if (const std::optional<std::string> text = files::Read(*path))
        view_.InsertChatText(*text);
    // The name after the folder: Windows takes either slash between folders.
    const size_t slash = path->find_last_of("\\/");
    view_.ShowStatus(Text(kOpenedLead) +
                     (slash == std::string::npos ? *path : path->substr(slash + 1)));
}
