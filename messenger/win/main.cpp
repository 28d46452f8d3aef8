// The messenger's entry point: one copy per title, then start-up and the poll cycle.
#include <windows.h>

#include <string>

#include "common/program_folder.h"
#include "common/win/message_box.h"
#include "common/win/window_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"
#include "messenger/win/messenger_app.h"

using namespace quibbly;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // A copy in multi-instance mode has another title and is not found here.
    if (FindWindowA(nullptr, NormalTitle().c_str())) {
        ShowReport(nullptr, std::string(kAlreadyRunning), std::string(kMessageBoxCaption));
        return 0;
    }
    MessengerApp app(instance);
    return app.Run(OwnProgramFolder(), CommandLineArguments(GetCommandLineA()));
}
