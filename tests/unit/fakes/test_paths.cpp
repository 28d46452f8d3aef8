// Files the tests read, found from the test program's own folder.
#include "fakes/test_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

std::string BesideProgram(const std::string& relative) {
#ifdef _WIN32
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string program = path;
    const size_t end = program.find_last_of("\\/");
#else
    char path[PATH_MAX] = "";
    // readlink writes no terminating zero, so the string is built from the returned length; on
    // failure (-1) it is empty, the search finds no '/', and "." is used.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program(path, length > 0 ? static_cast<size_t>(length) : 0);
    const size_t end = program.rfind('/');
#endif
    // With no separator found the program's folder is taken as ".", so "data/x" becomes
    // "./data/x".
    return (end == std::string::npos ? std::string(".") : program.substr(0, end)) + "/" + relative;
}
