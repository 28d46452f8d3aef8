// Stands in for a companion program the messenger starts: appends its command line, as it
// received it, to "companion.log" beside itself and ends.
#include <windows.h>

#include <string>

#include "common/files.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    folder.erase(folder.find_last_of('\\') + 1);
    files::Append(folder + "companion.log", std::string(GetCommandLineA()) + "\r\n");
    return 0;
}
