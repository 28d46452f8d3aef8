// The common dialogs that pick an existing file, a file to write, or a folder.
#include "common/win/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

namespace {

// Room for a long path; the dialog fails rather than cut a longer one.
constexpr DWORD kPathRoom = 1024;

int CALLBACK SelectOnOpen(HWND browser, UINT message, LPARAM, LPARAM folder) {
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, folder);
    return 0;
}

// The open or save dialog with `file_name` offered: the chosen path, or nothing when cancelled.
std::optional<std::string> RunFileDialog(bool save, HWND owner, const std::string& title,
                                         const std::string& file_name, const char* filters,
                                         const std::string& folder, DWORD flags) {
    std::string path(kPathRoom, '\0');
    file_name.copy(path.data(), std::min<size_t>(file_name.size(), kPathRoom - 1));
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathRoom;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = flags | OFN_LONGNAMES | OFN_EXPLORER;
    if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog)))
        return std::nullopt;
    path.resize(path.find('\0'));
    return path;
}

}  // namespace

std::optional<std::string> ChooseFileToOpen(HWND owner, const std::string& title,
                                            const char* filters, const std::string& folder) {
    return RunFileDialog(false, owner, title, {}, filters, folder,
                         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
}

std::optional<std::string> ChooseFileToSave(HWND owner, const std::string& title,
                                            const std::string& file_name, const char* filters,
                                            const std::string& folder) {
    return RunFileDialog(true, owner, title, file_name, filters, folder,
                         OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT);
}

std::optional<std::string> ChooseFolder(HWND owner, const std::string& title,
                                        const std::string& folder) {
    // The browser selects "C:\" but not "C:\pics\": a folder loses its last separator.
    std::string selected = folder;
    if (selected.size() > 3 && selected.back() == '\\')
        selected.pop_back();
    BROWSEINFOA browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = SelectOnOpen;
    browse.lParam = reinterpret_cast<LPARAM>(selected.c_str());
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (!chosen)
        return std::nullopt;
    char path[MAX_PATH] = "";
    const bool found = SHGetPathFromIDListA(chosen, path) != FALSE;
    CoTaskMemFree(chosen);
    if (!found)
        return std::nullopt;
    return std::string(path);
}
