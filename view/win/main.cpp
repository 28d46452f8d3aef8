// The picture viewer's entry point: the window, and the picture named on the command line.
#include <windows.h>
#include <ole2.h>

#include "view/viewer_rules.h"
#include "view/win/viewer_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // The OLE picture loader and the file dialog both want OLE started on this thread.
    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    int code = 0;
    {
        ViewerWindow window(instance);
        if (window.Create(PictureArgument(GetCommandLineA()), show)) {
            RunMessageLoop();
            code = 0;
        }
    }
    if (ole) OleUninitialize();
    return code;
}
