// Small window-thread helpers shared by the front ends.
#include "common/win/window_helpers.h"

#include <windows.h>

#include <thread>

#include "common/program_folder.h"

std::string OwnProgramFolder() {
    std::string folder = ProgramFolder(GetCommandLineA());
    if (!folder.empty()) return folder;
    // Started by a bare name ("QUIBBLY.EXE" from a prompt): the command line names no folder,
    // and the working folder need not be ours, so the module's own path decides.
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return {};
    return ProgramFolder(std::string("\"") + path + "\"");
}

bool PumpMessages(bool* changed) {
    // The system's own timer message, which blinks the caret twice a second.
    constexpr UINT kSystemTimerMessage = 0x0118;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (changed && msg.message != kSystemTimerMessage && msg.message != WM_PAINT)
            *changed = true;
        if (msg.message == WM_QUIT) {
            // Leave the quit for the main loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void RunWhilePumping(const std::function<void()>& work) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!done) {
        work();
        return;
    }
    std::thread worker([&] {
        work();
        SetEvent(done);
    });
    // Once a quit is pending it would wake every wait at once: then only the work is awaited.
    bool pumping = true;
    while (pumping &&
           MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        pumping = PumpMessages();
    }
    worker.join();
    CloseHandle(done);
}

void PumpingSleep(unsigned ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        PumpMessages();
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}
