// Every operation on the address book: load, save, add, delete, copy, restore and the automatic
// entry for each sender.
#pragma once

#include <cstdint>
#include <string>

#include "addressbook/address_book.h"
#include "addressbook/address_book_view.h"
#include "common/clock.h"

// How long "Data Entry Error!" stays in the `AddressBox` before the boxes are emptied.
inline constexpr uint32_t kDataEntryErrorPauseMs = 1500;

class AddressBookOperations {
public:
    // `folder` is the program folder, ending in its separator. `busy_flag` is the messenger's
    // `BusyFlag`: the interactive operations set it for their whole run (questions and pauses
    // included) and clear it at their end, so that no datagram is handled in between.
    AddressBookOperations(AddressBook& book, AddressBookView& view, Clock& clock,
                          std::string folder, bool& busy_flag);

    void LoadAddressBook();
    void WriteDefaultAddressBook();
    void SaveAddressBook();
    void WriteAddressBook();
    void AddHostEntry();
    void AddAddressEntry();
    void DeleteEntry();
    void QuickDeleteEntry();
    void CopyEntry();
    // `address` and `name_field` are the trimmed header fields of a received datagram (the name
    // field with its brackets); `lan_mode` is the messenger's LAN mode switch.
    void RecordSender(const std::string& address, const std::string& name_field, bool lan_mode);
    void RestoreAddressBook();

    // Start-up's choice: load the book when it exists as a file, else write the default one.
    void LoadOrCreateAddressBook();

private:
    AddressBook& book_;
    AddressBookView& view_;
    Clock& clock_;
    std::string folder_;
    bool& busy_flag_;
};
