// Base64 with the standard alphabet of RFC 4648: "=" padding, no line breaks.
#include "common/base64.h"

#include <cstdint>

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

// The 6-bit value of a character of the alphabet, or -1.
int SextetOf(char c) {
    const size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t byte = k < n ? static_cast<unsigned char>(bytes[i + k]) : 0;
            group = (group << 8) | byte;
        }
        // n bytes carry n + 1 characters of data; the rest of the four are padding.
        for (size_t k = 0; k < 4; ++k) {
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : kPad;
        }
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Only the last group may end in one or two "="; a "=" anywhere else is not in the alphabet.
    size_t pads = 0;
    if (!text.empty() && text.back() == kPad)
        pads = text[text.size() - 2] == kPad ? 2 : 1;
    const std::string_view data = text.substr(0, text.size() - pads);
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < data.size(); i += 4) {
        const size_t n = data.size() - i < 4 ? data.size() - i : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int sextet = k < n ? SextetOf(data[i + k]) : 0;
            if (sextet < 0)
                return std::nullopt;
            group = (group << 6) | static_cast<uint32_t>(sextet);
        }
        // n characters of data carry n - 1 bytes.
        for (size_t k = 0; k + 1 < n; ++k) {
            out += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
        }
    }
    return out;
}
