// Every text the address book operations show, ask or write.
#pragma once

#include <string_view>

namespace addressbook {

// Files in the program folder.
inline constexpr std::string_view kAddressBookFile = "QuibblyA.cfg";
inline constexpr std::string_view kAddressBookBackupFile = "QUIBBLYA.BU";

// The one entry of a new book. Its name field is not filled out to 30 characters, as it has
// always been written.
inline constexpr std::string_view kDefaultEntry = "127.0.0.1      <localhost>";

// Load and save.
inline constexpr std::string_view kBookReloaded = "QuibblyA.CFG re-loaded";
inline constexpr std::string_view kBookSaved = "QuibblyA.CFG Saved";

// "&FQDN Add".
inline constexpr std::string_view kAddHostQuestion = "Did you type in a proper FQDN?";
inline constexpr std::string_view kAddHostCaption = "Add new FQDN Address";
inline constexpr std::string_view kHostAdded = "The FQDN was added!";
inline constexpr std::string_view kDataEntryError = "Data Entry Error!";
inline constexpr std::string_view kAddHostCancelled = "Add FQDN cancelled";

// "&Add IP".
inline constexpr std::string_view kAddAddressQuestion =
    "Did you enter a properly formatted IP and a Handle?";
inline constexpr std::string_view kAddAddressCaption = "Add new IP Address and Handle";
inline constexpr std::string_view kAddressAdded = "IP/ID added successfully, CHECK for ACCURACY!";
inline constexpr std::string_view kEntryDataMissing = "Entry data missing!";
inline constexpr std::string_view kAddAddressCancelled = "Add IP address function cancelled";

// "&Delete IP" and Alt+K.
inline constexpr std::string_view kDeleteQuestion = "Are you sure?";
inline constexpr std::string_view kDeleteCaption = "Line Delete Operation";
inline constexpr std::string_view kDeleted = "IP Delete Successful!";
inline constexpr std::string_view kDeleteCancelled = "Delete Cancelled";

// "&Copy2Clip".
inline constexpr std::string_view kCopyQuestion =
    "Did you select the IP from\r\nthe Address window first?";
inline constexpr std::string_view kCopyCaption = "Copy IP to the Clipboard";
inline constexpr std::string_view kCopied = "IP Copied to Clipboard!";

// Ctrl+W.
inline constexpr std::string_view kNoBackupFound = "No QuibblyA.BU file found!";

}  // namespace addressbook
