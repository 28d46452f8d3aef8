// The address book file "QuibblyA.cfg": one entry per CR LF line, taken and written as they stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entries of a book file's data: only CR LF ends an entry; a final CR LF gives no extra
// entry, a last line without CR LF is still one, a blank line is an empty entry.
std::vector<std::string> ParseAddressBook(std::string_view data);

// Every entry followed by CR LF, in order.
std::string FormatAddressBook(const std::vector<std::string>& entries);

// folder + "QuibblyA.cfg" and folder + "QUIBBLYA.BU"; `folder` ends in the separator.
std::string AddressBookPath(const std::string& folder);
std::string AddressBookBackupPath(const std::string& folder);

// The entries of the file at `path`, or nothing when it is not a file or cannot be read.
std::optional<std::vector<std::string>> ReadAddressBookFile(const std::string& path);

// Creates or replaces the file at `path`; false when it cannot be written.
bool WriteAddressBookFile(const std::string& path, const std::vector<std::string>& entries);
