// Small helpers every file of the messenger's core uses: texts as strings, the busy flag's scope.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/busy_scope.h"

namespace messenger_core {

inline std::string Text(std::string_view text) {
    return std::string(text);
}

inline std::string_view OnOff(bool on, std::string_view on_text, std::string_view off_text) {
    return on ? on_text : off_text;
}

// A number as the messenger prints it: plain decimal, and without a decimal point when whole.
inline std::string PlainNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace messenger_core
