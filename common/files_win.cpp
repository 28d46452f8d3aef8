// Whole-file operations with the ANSI Win32 file functions.
#include <windows.h>

#include <algorithm>

#include "common/files.h"

namespace files {

namespace {

// Owns a file handle for the length of one operation.
class FileHandle {
public:
    // FileHandle takes whatever CreateFileA returned, INVALID_HANDLE_VALUE included, so callers
    // build it straight from the call and test ok() afterwards.
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        // Only a valid handle is closed, so a failed open never passes INVALID_HANDLE_VALUE to
        // CloseHandle.
        if (ok()) CloseHandle(h_);
    }
    // Copying is deleted so that exactly one object closes a given handle.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Writes the whole view through repeated WriteFile calls, because one call may take fewer bytes
// than offered; false at the first failing call.
bool WriteAll(HANDLE h, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        DWORD wrote = 0;
        // Each call is capped at 1 << 20 bytes, which keeps the count inside a DWORD even for
        // views above 4 GiB; 2.5 MiB left goes out as 1 MiB, 1 MiB, then 0.5 MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1 << 20));
        // A call that succeeds yet takes zero bytes counts as failure, since the loop would
        // otherwise repeat forever without progress.
        if (!WriteFile(h, data.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

}  // namespace

// Reads in 64 KiB blocks until ReadFile reports zero bytes, the end of file on a synchronous
// handle; an empty file gives an empty string, not nothing.
std::optional<std::string> Read(const std::string& path) {
    // Sharing read and write lets the file be read while another process holds it open for
    // writing.
    FileHandle f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.ok()) return std::nullopt;
    std::string data;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        // A failed read drops what was gathered, so the caller gets the whole file or nothing.
        if (!ReadFile(f.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        data.append(buffer, got);
    }
    return data;
}

// CREATE_ALWAYS empties an existing file and sharing nothing keeps other openers out while it is
// written; a failed write leaves the file empty or partly written.
bool Write(const std::string& path, const std::string& data) {
    FileHandle f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    return f.ok() && WriteAll(f.get(), data);
}

// FILE_APPEND_DATA without GENERIC_WRITE makes each write land at the end of the file; OPEN_ALWAYS
// creates a missing file.
bool Append(const std::string& path, const std::string& data) {
    FileHandle f(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    return f.ok() && WriteAll(f.get(), data);
}

// GetFileAttributesA gives INVALID_FILE_ATTRIBUTES for a missing or unreadable path, so IsFile and
// IsFolder are then both false.
bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// FALSE as the last argument lets CopyFileA overwrite an existing target.
bool Copy(const std::string& from, const std::string& to) {
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

bool Remove(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

// MoveFileA fails when `to` already exists; Replace is the form that overwrites.
bool Rename(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) != 0;
}

// An existing folder counts as success, so a second call is harmless; an existing file of that
// name still fails, since IsFolder refuses it.
bool MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != 0 || IsFolder(path);
}

bool IsInUse(const std::string& path) {
    // A running program's image refuses a writer that shares nothing.
    FileHandle f(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a sharing violation means in use: a missing file or refused access gives false.
    return !f.ok() && GetLastError() == ERROR_SHARING_VIOLATION;
}

const char kPathSeparator = '\\';

std::optional<uint64_t> Size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    // The two 32-bit halves are joined: high 1 and low 5 give 4294967301. A folder gives nothing
    // rather than a size.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Replace(const std::string& from, const std::string& to) {
    // A missing source or a folder as target is refused before the move; MOVEFILE_REPLACE_EXISTING
    // then overwrites an existing target file.
    if (!IsFile(from) || IsFolder(to)) return false;
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Writes `data` to `temporary`, flushes it to disk and only then moves it over `path` with
// write-through; on any failure the temporary file is deleted and false returned.
bool ReplaceDurably(const std::string& path, const std::string& temporary,
                    const std::string& data) {
    if (IsFolder(path)) return false;
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
                              nullptr) != 0 &&
                    written == data.size() && FlushFileBuffers(file) != 0;
    // The handle is closed before the move, because the file was opened sharing nothing.
    CloseHandle(file);
    if (!ok || MoveFileExA(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

namespace detail {
// Closes a handle kept as an intptr_t number by the file classes.
void CloseFile(intptr_t handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }
}  // namespace detail

namespace {

// INVALID_HANDLE_VALUE is -1, the closed value of OpenedFile.
intptr_t HandleValue(HANDLE h) { return reinterpret_cast<intptr_t>(h); }
HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

// Any handle held before is closed first, so one Reader can be reopened on another file; it shares
// read and write as Read does.
bool Reader::Open(const std::string& path) {
    Close();
    handle_ = HandleValue(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

// Fills the buffer as far as the file allows, looping because ReadFile may return fewer bytes than
// asked; a count below `capacity` means the end of file was reached, and 0 that it was already
// there.
std::optional<size_t> Reader::ReadInto(char* buffer, size_t capacity) {
    if (!IsOpen()) return std::nullopt;
    size_t got = 0;
    while (got < capacity) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(capacity - got, 1 << 20));
        if (!ReadFile(AsHandle(handle_), buffer + got, want, &n, nullptr)) return std::nullopt;
        if (n == 0) break;
        got += n;
    }
    return got;
}

// CREATE_NEW fails when the file exists, so an existing file is never overwritten; others may read
// it while it is written.
bool Writer::CreateNew(const std::string& path) {
    Close();
    handle_ = HandleValue(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

bool Writer::Write(std::string_view data) {
    if (!IsOpen()) return false;
    return WriteAll(AsHandle(handle_), data);
}

}  // namespace files
