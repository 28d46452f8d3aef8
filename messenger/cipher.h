// The payload cipher: the key of an address, and the XOR stream that enciphers and deciphers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The digits of a dotted address read as one number (dots removed, the settings file's numeric
// rule); a number outside 32 signed bits gives -2147483648, as does every address whose digits
// run past 2147483647. An empty address gives 0.
int32_t AddressKey(std::string_view address);

// XORs `text` in place with the key's generator stream, one 32-bit word (little-endian) per four
// bytes; the same call deciphers. The length never changes. Key 0 leaves the text as it is.
void Scramble(std::string& text, int32_t key);
