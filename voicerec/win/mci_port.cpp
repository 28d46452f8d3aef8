// The media control interface of winmm.dll, reached through mciSendStringA loaded at start.
#include "voicerec/win/mci_port.h"

#include <mmsystem.h>

#include <string>

WinMciPort::WinMciPort() : winmm_(LoadLibraryA("winmm.dll")) {
    if (winmm_) {
        send_ = reinterpret_cast<SendString>(
            reinterpret_cast<void*>(GetProcAddress(winmm_, "mciSendStringA")));
    }
}

WinMciPort::~WinMciPort() {
    if (winmm_) FreeLibrary(winmm_);
}

void WinMciPort::Send(std::string_view command) {
    if (!send_) return;
    // The results are not looked at: a failing step shows only as a missing or stale file.
    const std::string text(command);
    send_(text.c_str(), nullptr, 0, nullptr);
}
