// The file transfer tool's entry point.
#include <windows.h>

#include "common/program_folder.h"
#include "common/win/window_helpers.h"
#include "sendfile/win/sendfile_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    SendfileApp app(instance);
    // Runs the tool with the program's own folder and the parsed command line; Run's result
    // becomes the process's exit code.
    return app.Run(OwnProgramFolder(), CommandLineArguments(GetCommandLineA()));
}
