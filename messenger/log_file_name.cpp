// The file name of a per-user log, made from a nickname that a remote peer chose.
#include "messenger/log_file_name.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "messenger/texts.h"

using namespace quibbly;

namespace {

// Windows refuses these in a name even where the logs' own twelve let them through.
constexpr std::string_view kForbiddenByWindows = "<>\"";
constexpr char kDeviceNamePrefix = '_';

bool Unsafe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || kNicknameUnsafe.find(c) != std::string_view::npos ||
           kForbiddenByWindows.find(c) != std::string_view::npos;
}

// Windows opens the device, not a file, for these names whatever extension follows, and it
// ignores blanks and dots before that extension. The digits include ¹ ² ³ (Windows-1252).
bool IsDeviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    const std::string upper = UpperAscii(stem);
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end())
        return true;
    if (upper.size() != 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    constexpr std::string_view kDeviceDigits = "0123456789\xB9\xB2\xB3";
    return kDeviceDigits.find(upper[3]) != std::string_view::npos;
}

bool DotsOnly(std::string_view name) {
    return !name.empty() && name.find_first_not_of('.') == std::string_view::npos;
}

}  // namespace

std::string LogFileName(std::string_view nickname) {
    std::string name(nickname);
    std::replace_if(name.begin(), name.end(), Unsafe, ' ');
    if (IsDeviceName(name) || DotsOnly(name))
        name.insert(name.begin(), kDeviceNamePrefix);
    return name + std::string(kUserLogEnd);
}
