// The payload cipher: any text under any address's key comes back whole, and a key is a key of
// the address's digits only.
#include <string>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "messenger/cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string address = in.Until(std::string_view("\0", 1));
    const std::string text = in.Rest();
    const int32_t key = AddressKey(address);
    std::string scrambled = text;
    Scramble(scrambled, key);
    FUZZ_CHECK(scrambled.size() == text.size());
    if (key == 0)
        FUZZ_CHECK(scrambled == text);
    Scramble(scrambled, key);
    FUZZ_CHECK(scrambled == text);
    return 0;
}
