// The private contacts file "QuibblyPC.cfg": whatever it holds, it is refused or read into
// contacts that write back as a file reading back the same, with no control character but the
// line ends and the field separators.
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "messenger/private_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto file = ReadPrivateContacts(text);
    if (!file)
        return 0;
    const std::string written = WritePrivateContacts(*file);
    FUZZ_CHECK(std::none_of(written.begin(), written.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t';
    }));
    const auto back = ReadPrivateContacts(written);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(WritePrivateContacts(*back) == written);
    return 0;
}
