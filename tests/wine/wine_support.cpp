// What every Wine suite needs around the driver: a fresh folder per test and the built programs.
#include "tests/wine/wine_support.h"

#include <windows.h>

#include "common/files.h"

namespace wine_support {

// Works depth first: deletes files and subfolders, then the folder itself, and ignores every
// failure; folder must end in "\" because "*" and entry names are appended directly.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + "\\");
            } else {
                // Clearing the attributes first lets DeleteFileA also remove read-only files.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string MakeTempFolder() {
    char base[MAX_PATH] = "";
    GetTempPathA(sizeof base, base);
    // Mixing the process id into the start value keeps parallel test processes from probing the
    // same names; a taken name just moves on to the next number.
    for (unsigned n = GetTickCount() ^ (GetCurrentProcessId() << 16);; ++n) {
        // The modulus keeps at most six digits, so n = 1234567 gives "qbwine234567".
        std::string candidate = std::string(base) + "qbwine" + std::to_string(n % 1000000);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) return candidate + "\\";
        // Any other error returns an empty path, and TempFolder then skips removal.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
}

TempFolder::TempFolder() : path_(MakeTempFolder()) {}

TempFolder::~TempFolder() {
    if (!path_.empty()) RemoveTree(path_);
}

std::string BuiltProgram(const std::string& file_name) {
    char own[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, own, sizeof own);
    std::string path = own;
    // With no backslash, npos + 1 wraps to 0 and only file_name is returned.
    return path.substr(0, path.rfind('\\') + 1) + file_name;
}

std::string ScreenshotPath(const std::string& name) {
    char folder[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("QB_SCREENSHOT_DIR", folder, sizeof folder);
    // A result at or above the buffer size means the value did not fit.
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder) + "/" + name;
}

// An unreadable file and an empty one both give "".
std::string ReadFileBytes(const std::string& path) { return files::Read(path).value_or(""); }

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    return files::Write(path, bytes);
}

bool FileExists(const std::string& path) { return files::IsFile(path); }

}  // namespace wine_support
