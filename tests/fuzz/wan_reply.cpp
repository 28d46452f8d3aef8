// A chunk of the address-reporting service's reply: what it yields becomes the messenger's own
// address (the header of every datagram, a 15-column field) and the updater's WAN address (its
// file, its update request), so it is a dotted address or nothing.
#include <string>

#include "common/wan_address.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view chunk(reinterpret_cast<const char*>(data), size);
    const std::string address = ParseWanChunk(chunk);
    FUZZ_CHECK(address.size() <= 15);
    for (const char c : address)
        FUZZ_CHECK((c >= '0' && c <= '9') || c == '.');
    return 0;
}
