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
    if (!IsFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

namespace {

bool WriteMode(const std::string& path, const std::string& data, std::ios::openmode mode) {
    if (IsFolder(path)) return false;
    std::ofstream out(path, std::ios::binary | mode);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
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

bool Remove(const std::string& path) { return IsFile(path) && unlink(path.c_str()) == 0; }

bool Rename(const std::string& from, const std::string& to) {
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) return false;
    if (!IsFile(from)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

bool MakeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(path));
}

bool IsInUse(const std::string&) { return false; }

}  // namespace files
