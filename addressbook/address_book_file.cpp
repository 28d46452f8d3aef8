// The address book file "QuibblyA.cfg": one entry per CR LF line, taken and written as they stand.
#include "addressbook/address_book_file.h"

#include "addressbook/texts.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/text.h"

// A control character inside an entry (a lone CR or LF, a NUL, left by an older copy that took
// a received name as it stood) reads as a space, so the book saves back one entry a line.
std::vector<std::string> ParseAddressBook(std::string_view data) {
    std::vector<std::string> entries = SplitCrLfLines(data);
    for (std::string& entry : entries)
        entry = ControlsToSpaces(entry);
    return entries;
}

std::string FormatAddressBook(const std::vector<std::string>& entries) {
    return JoinCrLfLines(entries);
}

std::string AddressBookPath(const std::string& folder) {
    return folder + std::string(kAddressBookFile);
}

std::string AddressBookBackupPath(const std::string& folder) {
    return folder + std::string(kAddressBookBackupFile);
}

std::optional<std::vector<std::string>> ReadAddressBookFile(const std::string& path) {
    const std::optional<std::string> data = files::Read(path);
    if (!data) return std::nullopt;
    return ParseAddressBook(*data);
}

bool WriteAddressBookFile(const std::string& path, const std::vector<std::string>& entries) {
    return files::Write(path, FormatAddressBook(entries));
}
