// The address book editor's entry point.
#include <windows.h>

#include "common/program_folder.h"
#include "common/win/window_helpers.h"
#include "bookedit/win/editor_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    EditorWindow window(instance);
    // The window lives in this stack frame for the whole loop; exit code 1 means Create failed, 0
    // a normal end.
    if (!window.Create(OwnProgramFolder(), CommandLineArguments(GetCommandLineA()))) return 1;
    RunMessageLoop();
    return 0;
}
