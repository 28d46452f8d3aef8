// The media control interface of winmm.dll, reached through mciSendStringA loaded at start.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <string_view>

#include "voicerec/recorder.h"

class WinMciPort final : public MciPort {
public:
    WinMciPort();
    ~WinMciPort() override;
    WinMciPort(const WinMciPort&) = delete;
    WinMciPort& operator=(const WinMciPort&) = delete;

    // Sends the command without a return buffer; nothing happens when winmm.dll is missing.
    void Send(std::string_view command) override;

private:
    using SendString = MCIERROR(WINAPI*)(LPCSTR, LPSTR, UINT, HWND);
    HMODULE winmm_ = nullptr;
    SendString send_ = nullptr;
};
