// Reading a fuzz input as a few choices followed by data: bytes past the end read as 0, so
// every input means something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    uint8_t Byte() {
        if (rest_.empty())
            return 0;
        const auto b = static_cast<uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    bool Flag() { return (Byte() & 1) != 0; }
    // At most `n` bytes.
    std::string Take(size_t n) {
        const std::string_view piece = rest_.substr(0, n);
        rest_.remove_prefix(piece.size());
        return std::string(piece);
    }
    // Up to the next `separator` (dropped) or the end.
    std::string Until(std::string_view separator) {
        const size_t at = rest_.find(separator);
        const std::string piece(rest_.substr(0, at));
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + separator.size());
        return piece;
    }
    std::string Rest() {
        const std::string piece(rest_);
        rest_ = {};
        return piece;
    }
    bool Empty() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

// True when `text` holds a byte from 0 to 31 or 127, apart from those in `allowed`.
inline bool HasControl(std::string_view text, std::string_view allowed = {}) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 || b == 127) && allowed.find(c) == std::string_view::npos)
            return true;
    }
    return false;
}
