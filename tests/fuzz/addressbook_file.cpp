// The address book file "QuibblyA.cfg" as a user or another program may leave it: its entries
// are written back in a file that reads as the same entries.
#include <string>

#include "addressbook/address_book_file.h"
#include "addressbook/address_entry.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = ParseAddressBook(file);
    const std::string saved = FormatAddressBook(entries);
    FUZZ_CHECK(ParseAddressBook(saved) == entries);
    for (const std::string& entry : entries) {
        FUZZ_CHECK(entry.find("\r\n") == std::string::npos);
        // The columns cover the entry, whatever its kind.
        if (entry.size() <= kEntryWidth)
            FUZZ_CHECK(AddressField(entry) + NameField(entry) == entry);
    }
    return 0;
}
