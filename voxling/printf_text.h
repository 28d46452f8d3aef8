// Fills one of the program's printf-style formats from texts.h into a byte string.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace voxling {

// The formats are ours (texts.h), never a peer's text, so their conversions match the arguments.
template <typename... Args>
std::string PrintfText(std::string_view format, Args... args) {
    const std::string f(format);
    const int n = std::snprintf(nullptr, 0, f.c_str(), args...);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace voxling
