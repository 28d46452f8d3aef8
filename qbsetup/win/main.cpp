// The installer's entry point: one copy at a time, then the window.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "common/win/message_box.h"
#include "qbsetup/texts.h"
#include "qbsetup/win/setup_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const std::string title(kWindowTitle);
    if (FindWindowA(nullptr, title.c_str())) {
        ShowReport(nullptr, std::string(kAlreadyRunning), std::string(kReportTitle));
        return 0;
    }
    // The folder browser is a shell dialog and wants OLE on this thread.
    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    int code = 1;
    {
        SetupWindow window(instance);
        if (window.Create(show)) {
            // Tab moves between the folder field and the buttons, as in a dialog.
            RunMessageLoop(&window);
            code = 0;
        }
    }
    if (ole) OleUninitialize();
    return code;
}
