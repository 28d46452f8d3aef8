// Small text rules shared by every program: padding, trimming, upper-casing.
#include "common/text.h"

namespace {

// Empty or all-blank text gives an empty string; otherwise the result runs from the first to the
// last non-blank character inclusive. Example: " a b\t" with " \t" gives "a b".
std::string TrimOf(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Bytes 0x80 and above are not controls, because the byte is taken as unsigned.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Only ASCII letters change, whatever the locale.
char UpperOf(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The text is never cut, only padded: "ab" at width 4 gives "ab  ".
std::string PadField(std::string_view text, size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string TrimSpaces(std::string_view text) { return TrimOf(text, " "); }

std::string TrimBlanks(std::string_view text) { return TrimOf(text, " \t"); }

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperOf(c);
    return out;
}

// Texts of different lengths are unequal without comparing any bytes.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperOf(a[i]) != UpperOf(b[i])) return false;
    }
    return true;
}

std::string ControlsToSpaces(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (IsControl(static_cast<unsigned char>(c)))
            c = ' ';
    return out;
}

// CR, LF and tab stay, while every other control becomes a space.
std::string ControlsToSpacesKeepingLines(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (IsControl(static_cast<unsigned char>(c)) && c != '\r' && c != '\n' && c != '\t')
            c = ' ';
    return out;
}

std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // The high nibble is written first: byte 0x3C gives "3c".
        hex += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xf];
        hex += kDigits[static_cast<unsigned char>(c) & 0xf];
    }
    return hex;
}

std::optional<std::string> BytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    // Any non-hex character gives -1, which rejects the whole text.
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // The even-length check above keeps hex[i + 1] inside the text.
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Example: "3C" gives 3 * 16 + 12 = 60.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}
