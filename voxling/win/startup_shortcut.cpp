// The start-up shortcut through the shell-link object.
#include "voxling/win/startup_shortcut.h"

#include <windows.h>
// shlobj.h and objidl.h need windows.h before them.
#include <objidl.h>
#include <shlobj.h>

namespace {

constexpr const char* kShortcutName = "Voxling.lnk";

// The Startup folder's path with the shortcut's name, or empty when the shell has none.
std::string ShortcutPath() {
    // The item list is allocated by the shell and must be freed with CoTaskMemFree, which happens
    // whether or not the path lookup succeeds.
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_STARTUP, &list)) || !list)
        return {};
    char folder[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(list, folder);
    CoTaskMemFree(list);
    if (!ok)
        return {};
    std::string path(folder);
    // Adds a backslash only when the folder path does not already end in one, so the name never
    // follows a doubled separator.
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + kShortcutName;
}

}  // namespace

bool StartupShortcutExists() {
    const std::string path = ShortcutPath();
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CreateStartupShortcut(const std::string& program_path) {
    const std::string path = ShortcutPath();
    if (path.empty())
        return false;
    // An existing shortcut counts as success and is left as it is, even if it points at another
    // program path.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // CoUninitialize runs only when CoInitialize succeeded, which includes the case where COM was
    // already set up on this thread.
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    bool saved = false;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(program_path.c_str());
        link->SetArguments("/min");
        link->SetDescription("");
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH] = {};
            // IPersistFile::Save takes a wide path, so the ANSI path is converted with the system
            // code page. A path longer than MAX_PATH does not fit in the buffer.
            MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
            // TRUE makes the saved file the object's current file. `saved` stays false if any step
            // before this one fails.
            saved = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        link->Release();
    }
    if (com)
        CoUninitialize();
    return saved;
}

// Deleting a shortcut that does not exist just fails, and nothing is reported either way.
void RemoveStartupShortcut() {
    const std::string path = ShortcutPath();
    if (!path.empty())
        DeleteFileA(path.c_str());
}
