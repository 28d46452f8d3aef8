// The rules that keep a name chosen by a peer inside the receive folder.
#include "sendfile/received_name.h"

#include <array>

#include "common/text.h"

namespace {

// Windows opens these as devices whatever extension follows them.
constexpr std::array<std::string_view, 6> kDeviceNames = {"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};

// "COM" and "LPT" with one digit (0-9, and the superscripts 1, 2 and 3 of Windows-1252, which
// newer Windows treats the same way).
bool IsNumberedDevice(std::string_view stem) {
    if (stem.size() != 4)
        return false;
    const std::string prefix = UpperAscii(stem.substr(0, 3));
    if (prefix != "COM" && prefix != "LPT")
        return false;
    const unsigned char digit = static_cast<unsigned char>(stem[3]);
    return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

bool IsDeviceName(std::string_view name) {
    // The device part ends at the first "."; spaces before it are ignored, as Windows does.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    for (std::string_view device : kDeviceNames) {
        if (EqualsIgnoringCase(stem, device))
            return true;
    }
    return IsNumberedDevice(stem);
}

bool IsRefusedCharacter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return true;
    return std::string_view(":<>\"|?*\\/").find(c) != std::string_view::npos;
}

}  // namespace

std::string LastPathComponent(std::string_view path) {
    const size_t last = path.find_last_of("\\/");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name.back() == '.' || name.back() == ' ')
        return false;
    for (char c : name) {
        if (IsRefusedCharacter(c))
            return false;
    }
    return !IsDeviceName(name);
}
