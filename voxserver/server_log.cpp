// Outside text made safe for the log.
#include "voxserver/server_log.h"

namespace voxserver {

std::string LogQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping the backslash too keeps a name that already holds the text \x41 apart from a
        // byte written as an escape.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            // High nibble first, in capitals: a line feed 0x0A becomes \x0A, as the directory log
            // test expects.
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace voxserver
