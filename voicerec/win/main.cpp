// The wave recorder's entry point.
#include <windows.h>

#include "common/win/window_helpers.h"
#include "voicerec/win/recorder_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string folder = OwnProgramFolder();
    // The media control interface saves "temp.wav" in the current folder: make that ours.
    if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
    RecorderWindow window(instance);
    if (!window.Create(folder)) return 1;
    RunMessageLoop();
    return 0;
}
