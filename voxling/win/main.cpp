// voxling164.exe's entry point: sockets and common controls, then the program's whole life.
#include <windows.h>
// commctrl.h and winsock.h need windows.h before them.
#include <commctrl.h>
#include <winsock.h>

#include "common/net.h"
#include "common/win/window_helpers.h"
#include "voxling/win/voxling_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    net::NetStartup();
    int code = 1;
    {
        VoxlingApp app(instance, OwnProgramFolder(), GetCommandLineA());
        code = app.Run();
    }
    WSACleanup();
    return code;
}
