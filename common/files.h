// Whole-file operations on 8-bit paths: the build links files_win.cpp or files_posix.cpp.
#pragma once

#include <optional>
#include <string>

namespace files {

// The whole file, or nothing when it cannot be opened (a folder cannot be read).
std::optional<std::string> Read(const std::string& path);

// Creates or replaces the file with `data`.
bool Write(const std::string& path, const std::string& data);

// Adds `data` at the end, creating the file when it is missing.
bool Append(const std::string& path, const std::string& data);

// True when the path names a file (a folder of that name does not count).
bool IsFile(const std::string& path);

bool IsFolder(const std::string& path);

// Copies a file, replacing the target when it exists.
bool Copy(const std::string& from, const std::string& to);

bool Remove(const std::string& path);

// Renames a file; fails when the target already exists, as MoveFileA does.
bool Rename(const std::string& from, const std::string& to);

// Makes one folder; true when it exists afterwards.
bool MakeFolder(const std::string& path);

// True when another process holds the file so that it cannot be replaced now (a running
// program's own file on Windows). Never true on POSIX, where nothing locks a file.
bool IsInUse(const std::string& path);

}  // namespace files
