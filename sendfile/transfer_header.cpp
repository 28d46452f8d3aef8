// `TransferHeader`: the 512 bytes that open every transfer connection, and their parse.
#include "sendfile/transfer_header.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numeric_value.h"
#include "common/text.h"
#include "sendfile/transfer_constants.h"

using namespace sendfile;

namespace {

// Bytes [first, first + kFieldSize) of what arrived, up to a NUL, trimmed of spaces.
std::string Field(std::string_view received, size_t first) {
    if (first >= received.size())
        return {};
    std::string_view field = received.substr(first, kFieldSize);
    field = field.substr(0, field.find('\0'));
    return TrimSpaces(field);
}

}  // namespace

std::string EncodeTransferHeader(std::string_view path, uint64_t size) {
    if (path.size() > kFieldSize)
        return {};
    return PadField(path, kFieldSize) + PadField(std::to_string(size), kFieldSize);
}

TransferHeader DecodeTransferHeader(std::string_view received) {
    TransferHeader header;
    header.name = Field(received, 0);
    header.size_text = Field(received, kFieldSize);
    header.size = LeadingNumber(header.size_text);
    const size_t dot = header.name.find('.');
    if (dot != std::string::npos)
        header.extension = UpperAscii(header.name.substr(dot));
    return header;
}

int64_t LeadingNumber(std::string_view text) {
    // The longest start of the text that is a number by the settings files' rule is the
    // number; a shorter start can only have the same value or none, so the first value that
    // is not 0, from the longest start down, is it.
    const size_t run = std::min(text.find_first_not_of("+-.0123456789eE"), text.size());
    double value = 0;
    for (size_t length = run; length > 0 && value == 0; --length) {
        value = NumericValue(text.substr(0, length));
    }
    value = std::nearbyint(value);
    constexpr double kLimit = 9223372036854775807.0;  // 2^63: the first value out of range
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
