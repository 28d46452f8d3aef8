// The updater's entry point: one copy at a time, then the window until it is closed.
#include <windows.h>
#include <winsock.h>

#include <exception>
#include <string>

#include "common/net.h"
#include "common/win/message_box.h"
#include "common/win/window_helpers.h"
#include "ipkeep/texts.h"
#include "ipkeep/win/updater_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string caption(ipkeep::kMessageCaption);
    // The title is the key: a first copy minimised to the tray is found as well.
    if (FindWindowA(nullptr, std::string(ipkeep::kWindowTitle).c_str())) {
        ShowReport(nullptr, std::string(ipkeep::kAlreadyRunning), caption);
        return 0;
    }
    int code = 1;
    try {
        net::NetStartup();
        UpdaterApp app(instance, OwnProgramFolder());
        code = app.Run();
    } catch (const std::exception& e) {
        ShowReport(nullptr, e.what(), caption);
    } catch (...) {
        ShowReport(nullptr, "Unexpected error", caption);
    }
    WSACleanup();
    return code;
}
