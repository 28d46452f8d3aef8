// The common dialogs that pick an existing file, a file to write, or a folder.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The open dialog (Explorer style, long names; the file and its path must exist) with `title`,
// starting in `folder`. `filters` holds pairs of name and pattern, each ended by a NUL, and the
// list ends with a second NUL; the first filter is selected. The chosen file's full path, or
// nothing when the dialog was cancelled.
std::optional<std::string> ChooseFileToOpen(HWND owner, const std::string& title,
                                            const char* filters, const std::string& folder);

// The save dialog (Explorer style, long names) with `title`, `file_name` offered, starting in
// `folder`, `filters` as for ChooseFileToOpen. It asks before replacing an existing file and
// before creating a new one. The chosen full path, or nothing when it was cancelled.
std::optional<std::string> ChooseFileToSave(HWND owner, const std::string& title,
                                            const std::string& file_name, const char* filters,
                                            const std::string& folder);

// The shell's folder browser for file-system folders, with `title` and `folder` selected when it
// opens. The chosen folder's path, or nothing when it was cancelled. COM must be started.
std::optional<std::string> ChooseFolder(HWND owner, const std::string& title,
                                        const std::string& folder);
