// Stands in for the picture viewer in the file transfer tool's tests: writes its own command
// line into "view_command.txt" beside itself and ends.
#include <windows.h>

#include "common/files.h"
#include "common/win/window_helpers.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    files::Write(OwnProgramFolder() + "view_command.txt", GetCommandLineA());
    return 0;
}
