// The numeric value of a line in the suite's settings files.
#include "common/numeric_value.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when text (leading spaces already gone) is a whole number literal of the accepted form.
bool IsNumberLiteral(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i == text.size()) return digits;
    if (!digits || (text[i] != 'E' && text[i] != 'e')) return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

}  // namespace

double NumericValue(std::string_view line) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    const std::string_view text = line.substr(start);
    if (!IsNumberLiteral(text)) return 0;
    // The literal is plain ASCII with "." as the point; strtod reads it in the "C" locale,
    // which the programs never change.
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

int32_t NumericInt(std::string_view line) {
    const double value = std::nearbyint(NumericValue(line));
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}
