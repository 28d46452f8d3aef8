// VerifySignature: the key's shape is checked here the same way on every platform.
#include "common/signature.h"

#include <cstddef>

bool detail::IsOneDerElement(std::string_view der) {
    if (der.size() < 2)
        return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(der[i]); };
    size_t header = 2;
    size_t length = byte(1);
    if (length & 0x80) {
        // Long form: the low bits count the length bytes that follow; a key is far below 4 GB.
        const size_t count = length & 0x7F;
        if (count == 0 || count > 4 || der.size() < 2 + count)
            return false;
        length = 0;
        for (size_t i = 0; i < count; ++i)
            length = length << 8 | byte(2 + i);
        header += count;
    }
    return der.size() - header == length;
}

bool VerifySignature(std::string_view data, std::string_view signature,
                     std::string_view public_key) {
    return detail::IsOneDerElement(public_key) &&
           detail::VerifyRsaSha256(data, signature, public_key);
}
