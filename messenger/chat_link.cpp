// Which clicked links in the conversation the messenger hands to the system to open.
#include "messenger/chat_link.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http://", "https://", "mailto:"};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != prefix[i])
            return false;
    }
    return true;
}

// A space, a line break or another control character would let the shell read the rest as
// something other than the address.
bool IsAddressCharacter(char c) {
    return static_cast<unsigned char>(c) > ' ' && c != 0x7F;
}

}  // namespace

bool IsOpenableLink(std::string_view link) {
    for (std::string_view scheme : kOpenableSchemes) {
        if (!StartsWithIgnoringCase(link, scheme))
            continue;
        const std::string_view rest = link.substr(scheme.size());
        return !rest.empty() && std::all_of(rest.begin(), rest.end(), IsAddressCharacter);
    }
    return false;
}
