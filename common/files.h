// Whole-file operations on 8-bit paths: the build links files_win.cpp or files_posix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// The separator the platform's paths use between folder and name ("\\" on Windows).
extern const char kPathSeparator;

// The length of a file in bytes (beyond 4 GB too), or nothing when the path names no file.
std::optional<uint64_t> Size(const std::string& path);

// Renames a file over `to`, replacing a file of that name in one step; false when `to` is a
// folder or cannot be replaced (both files then stay as they were).
bool Replace(const std::string& from, const std::string& to);

// Puts `data` in place of `path` so that a power cut leaves either the old or the new file,
// never an empty or partial one: written to `temporary`, flushed to the disk, renamed over
// `path`, and the folder flushed so that the rename itself is kept. The temporary file is
// removed again when anything fails.
bool ReplaceDurably(const std::string& path, const std::string& temporary,
                    const std::string& data);

namespace detail {
void CloseFile(intptr_t handle);
}  // namespace detail

// An open file handle; closed by the destructor.
class OpenedFile {
public:
    OpenedFile() = default;
    ~OpenedFile() { Close(); }
    OpenedFile(OpenedFile&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}
    OpenedFile& operator=(OpenedFile&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, kClosed);
        }
        return *this;
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool IsOpen() const { return handle_ != kClosed; }
    void Close() {
        if (IsOpen()) detail::CloseFile(std::exchange(handle_, kClosed));
    }

protected:
    static constexpr intptr_t kClosed = -1;
    intptr_t handle_ = kClosed;
};

// Reads a file from its start, piece by piece, so that a large file never sits in memory whole.
class Reader : public OpenedFile {
public:
    bool Open(const std::string& path);

    // The next bytes into `buffer`: how many, `capacity` unless the file ended first (0 at its
    // end); nothing on a failure.
    std::optional<size_t> ReadInto(char* buffer, size_t capacity);

    // The next bytes, at most `max_bytes`; empty at the end of the file; nothing on a failure.
    std::optional<std::string> Next(size_t max_bytes) {
        std::string data(max_bytes, '\0');
        const std::optional<size_t> got = ReadInto(data.data(), data.size());
        if (!got) return std::nullopt;
        data.resize(*got);
        return data;
    }
};

// Writes a new file piece by piece.
class Writer : public OpenedFile {
public:
    // Creates the file; fails when anything of that name exists already, so that a writer never
    // takes over somebody else's file.
    bool CreateNew(const std::string& path);

    // Adds `data` at the end of what was written; false when not all of it could be written.
    bool Write(std::string_view data);
};

}  // namespace files
