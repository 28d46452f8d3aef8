// Whole-file operations on POSIX, for the native tests of the cores.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "common/files.h"

namespace files {

std::optional<std::string> Read(const std::string& path) {
    // Only regular files are read, so a folder, a device or a missing path all give nothing.
    if (!IsFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

namespace {

bool WriteMode(const std::string& path, const std::string& data, std::ios::openmode mode) {
    // Refused before opening, so a folder of that name is never reported as written.
    if (IsFolder(path)) return false;
    std::ofstream out(path, std::ios::binary | mode);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // close flushes the buffered bytes, so a write failure may show only then; checking fail()
    // afterwards covers both the write and the flush.
    out.close();
    return !out.fail();
}

}  // namespace

bool Write(const std::string& path, const std::string& data) {
    return WriteMode(path, data, std::ios::trunc);
}

bool Append(const std::string& path, const std::string& data) {
    return WriteMode(path, data, std::ios::app);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as a file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Copy(const std::string& from, const std::string& to) {
    const std::optional<std::string> data = Read(from);
    return data && Write(to, *data);
}

// Only regular files are unlinked; a folder or a missing path gives false.
bool Remove(const std::string& path) { return IsFile(path) && unlink(path.c_str()) == 0; }

bool Rename(const std::string& from, const std::string& to) {
    struct stat st {};
    // lstat also sees a dangling link, so any entry at the target, even a broken link, blocks the
    // rename; otherwise rename would silently replace it.
    if (lstat(to.c_str(), &st) == 0) return false;
    if (!IsFile(from)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

bool MakeFolder(const std::string& path) {
    // EEXIST alone is not enough, because a file of that name also sets it, so the path must be
    // confirmed as a folder.
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(path));
}

bool IsInUse(const std::string&) { return false; }

const char kPathSeparator = '/';

std::optional<uint64_t> Size(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool Replace(const std::string& from, const std::string& to) {
    if (!IsFile(from) || IsFolder(to)) return false;
    // rename replaces an existing file at `to` in one atomic step.
    return rename(from.c_str(), to.c_str()) == 0;
}

namespace {

bool WriteAllAndSync(int fd, const std::string& data) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    // fsync before the rename puts the data on disk first, so after a crash the renamed file is
    // never empty or short.
    return fsync(fd) == 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare name lives in the current folder, and a name directly under the root keeps the root:
    // "/a" gives "/" and "x/y" gives "x".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ReplaceDurably(const std::string& path, const std::string& temporary,
                    const std::string& data) {
    if (IsFolder(path)) return false;
    // O_TRUNC overwrites a temporary file left over from an earlier attempt instead of extending
    // it.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool synced = WriteAllAndSync(fd, data);
    // close is checked as well, since some file systems report write errors only at close.
    if (close(fd) != 0 || !synced || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename lives in the folder: without this, a power cut may bring back the old name.
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By this point the rename has already happened, so `path` holds the new data even when false
    // is returned.
    if (folder < 0) return false;
    const bool folder_synced = fsync(folder) == 0;
    close(folder);
    return folder_synced;
}

namespace detail {
void CloseFile(intptr_t handle) { close(static_cast<int>(handle)); }
}  // namespace detail

bool Reader::Open(const std::string& path) {
    Close();
    if (!IsFile(path)) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

std::optional<size_t> Reader::ReadInto(char* buffer, size_t capacity) {
    if (!IsOpen()) return std::nullopt;
    size_t got = 0;
    while (got < capacity) {
        // Loops until the buffer is full or the file ends, so a count below `capacity` means the
        // end of the file was reached.
        const ssize_t n = read(static_cast<int>(handle_), buffer + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

bool Writer::CreateNew(const std::string& path) {
    Close();
    // With O_CREAT, O_EXCL fails when anything of that name exists, a symbolic link included, and
    // follows no link.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

bool Writer::Write(std::string_view data) {
    if (!IsOpen()) return false;
    while (!data.empty()) {
        const ssize_t n = write(static_cast<int>(handle_), data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // After a partial write, the bytes already written are dropped from the view and only the
        // rest is retried.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace files
