// "Run &Options": the registry value that starts the messenger with Windows.
#include "messenger/run_at_start.h"

#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

void Messenger::RunOptions() {
    BusyScope busy(state_.busy_flag);
    std::unique_ptr<RunAtStartKey> key = hooks_.open_run_key ? hooks_.open_run_key() : nullptr;
    if (!key) {
        view_.ShowStatus(Text(kRunKeyError));
        return;
    }
    const std::string name(kRunValueName);
    if (!key->HasValue(name)) {
        if (!view_.AskYesNo(Text(kRunOnStartQuestion), Text(kRunOptionsCaption))) {
            view_.ShowStatus(Text(kOperationCancelled));
            return;
        }
        // Quoted, so that a folder with blanks in its path cannot start another program.
        const std::string command = "\"" + state_.program_folder + Text(kProgramFile) + "\"";
        view_.ShowStatus(Text(key->SetValue(name, command) ? kRunsOnStart : kRunKeyWriteError));
    } else {
        if (!view_.AskYesNo(Text(kStopRunQuestion), Text(kRunOptionsCaption))) {
            view_.ShowStatus(Text(kOperationCancelled));
            return;
        }
        view_.ShowStatus(Text(key->DeleteValue(name) ? kNotRunOnStart : kRunKeyWriteError));
    }
}
