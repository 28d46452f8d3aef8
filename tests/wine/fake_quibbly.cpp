// Stands in for the messenger in the upgrade helper's tests: records each start in
// "started.log" beside itself (one line: its own file size, which tells the copies apart), and,
// when "stay.txt" is there, keeps running with a window titled "Fake Quibbly in " + its folder
// until closed (the folder in the title keeps suites that run side by side off each other's
// copies).
#include <windows.h>

#include <string>

#include "common/files.h"
#include "common/win/window_helpers.h"

namespace {

constexpr UINT kGiveUpMs = 60000;

long long OwnFileSize() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY || (message == WM_TIMER && wparam == 1)) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string folder = OwnProgramFolder();
    files::Append(folder + "started.log", std::to_string(OwnFileSize()) + "\r\n");
    if (!files::IsFile(folder + "stay.txt"))
        return 7;

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "FakeQuibbly";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("FakeQuibbly", ("Fake Quibbly in " + folder).c_str(),
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 120, nullptr,
                                nullptr, instance, nullptr);
    SetTimer(window, 1, kGiveUpMs, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 7;
}
