// The 512-byte header a peer opens a transfer with: its fields, and the name filter that keeps
// what it names inside the receive folder.
#include <string>

#include "fuzz_check.h"
#include "sendfile/received_name.h"
#include "sendfile/transfer_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    const TransferHeader header = DecodeTransferHeader(received);
    FUZZ_CHECK(header.name.size() <= 256 && header.size_text.size() <= 256);
    const std::string name = LastPathComponent(header.name);
    if (IsSafeFileName(name)) {
        // A safe name is one plain name of the folder: no separator, no way up, no drive,
        // nothing Windows would read otherwise.
        FUZZ_CHECK(!name.empty() && name != "." && name != "..");
        FUZZ_CHECK(name.find_first_of("\\/:") == std::string::npos);
        for (const char c : name)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 32);
        FUZZ_CHECK(name.back() != '.' && name.back() != ' ');
    }
    return 0;
}
