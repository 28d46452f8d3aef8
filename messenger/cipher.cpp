// The payload cipher: `AddressKey` and `Scramble`.
#include "messenger/cipher.h"

#include <cmath>
#include <limits>

#include "common/numeric_value.h"

namespace {

// The minimal standard generator by Schrage's method.
constexpr uint32_t kMultiplier = 16807;
constexpr uint32_t kModulus = 2147483647;  // 2^31 - 1
constexpr uint32_t kQuotient = 127773;     // kModulus / kMultiplier
constexpr uint32_t kRemainder = 2836;      // kModulus % kMultiplier

}  // namespace

int32_t AddressKey(std::string_view address) {
    std::string digits;
    for (char c : address) {
        if (c != '.')
            digits += c;
    }
    const double value = std::nearbyint(NumericValue(digits));
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void Scramble(std::string& text, int32_t key) {
    uint32_t state = static_cast<uint32_t>(key);
    for (size_t i = 0; i < text.size(); i += 4) {
        const uint32_t hi = state / kQuotient;
        const uint32_t lo = state % kQuotient;
        // Every copy in the field skips Schrage's correction of a negative result: the value
        // wraps round in 32 bits and goes on unsigned. Correcting it would garble long messages
        // between us and them (from the 39th word of key 1 on).
        state = kMultiplier * lo - kRemainder * hi;
        const uint32_t word = state % kModulus;
        for (size_t b = 0; b < 4 && i + b < text.size(); ++b) {
            text[i + b] = static_cast<char>(static_cast<unsigned char>(text[i + b]) ^
                                            ((word >> (8 * b)) & 0xFF));
        }
    }
}
