// "Voxling.ini" through GetPrivateProfileIntA, GetPrivateProfileStringA and
// WritePrivateProfileStringA, section "Voxling".
#include "voxling/win/profile_file_win.h"

#include <windows.h>

#include <vector>

namespace {

// Kept as a std::string so that c_str() gives the null-terminated section name that every profile
// call needs.
const std::string kSection(voxling::kSettingsSection);

}  // namespace

// Reads the text first, so a key that is missing or set to an empty value gives `fallback` in both
// cases. Only a non-empty value is handed to GetPrivateProfileIntA to parse.
int IniProfile::ReadInt(std::string_view key, int fallback) {
    // An empty value counts as missing, as the interface promises on every platform.
    if (ReadText(key, "").empty())
        return fallback;
    return static_cast<int>(
        GetPrivateProfileIntA(kSection.c_str(), std::string(key).c_str(), fallback, path_.c_str()));
}

std::string IniProfile::ReadText(std::string_view key, std::string_view fallback) {
    // A value longer than the buffer comes back cut to fit, because the call writes at most the
    // buffer size including its terminator.
    std::vector<char> buffer(voxling::kProfileTextBuffer, '\0');
    const std::string fallback_text(fallback);
    const DWORD n =
        GetPrivateProfileStringA(kSection.c_str(), std::string(key).c_str(), fallback_text.c_str(),
                                 buffer.data(), static_cast<DWORD>(buffer.size()), path_.c_str());
    // `n` counts the characters copied without the terminator, so the string ends exactly at the
    // value or the fallback.
    return std::string(buffer.data(), n);
}

void IniProfile::WriteText(std::string_view key, std::string_view value) {
    WritePrivateProfileStringA(kSection.c_str(), std::string(key).c_str(),
                               std::string(value).c_str(), path_.c_str());
}
