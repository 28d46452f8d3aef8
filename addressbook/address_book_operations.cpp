// Every operation on the address book: load, save, add, delete, copy, restore and the automatic
// entry for each sender.
#include "addressbook/address_book_operations.h"

#include <optional>
#include <utility>
#include <vector>

#include "addressbook/address_book_file.h"
#include "addressbook/address_entry.h"
#include "addressbook/texts.h"
#include "common/busy_scope.h"
#include "common/files.h"
#include "common/text.h"

using namespace addressbook;

namespace {

std::string Text(std::string_view text) { return std::string(text); }

}  // namespace

AddressBookOperations::AddressBookOperations(AddressBook& book, AddressBookView& view,
                                             Clock& clock, std::string folder, bool& busy_flag)
    : book_(book), view_(view), clock_(clock), folder_(std::move(folder)), busy_flag_(busy_flag) {}

// A book that has vanished or cannot be read leaves the list as it is: emptying it would let
// the next save wipe the user's entries.
void AddressBookOperations::LoadAddressBook() {
    if (std::optional<std::vector<std::string>> entries =
            ReadAddressBookFile(AddressBookPath(folder_))) {
        book_.Assign(std::move(*entries));
    }
    book_.SelectFirst();
    view_.ShowStatus(Text(kBookReloaded));
}

// The list gets the default entry even when the folder cannot be written, so that a send has a
// destination; reading the file back would give the same single entry.
void AddressBookOperations::WriteDefaultAddressBook() {
    const std::vector<std::string> entries{Text(kDefaultEntry)};
    WriteAddressBookFile(AddressBookPath(folder_), entries);
    book_.Assign(entries);
    book_.SelectFirst();
}

// The selected entry moves to the top, so the file keeps the most recently used order.
void AddressBookOperations::SaveAddressBook() {
    const std::string current = book_.CurrentText();
    if (const std::optional<size_t> found = book_.FindAfterTop(current)) book_.RemoveAt(*found);
    book_.InsertFirst(current);
    WriteAddressBook();
    view_.ShowStatus(Text(kBookSaved));
    book_.SelectFirst();
}

void AddressBookOperations::WriteAddressBook() {
    WriteAddressBookFile(AddressBookPath(folder_), book_.entries());
}

void AddressBookOperations::AddHostEntry() {
    BusyScope busy(busy_flag_);
    view_.EnableNickBox(false);
    if (view_.AskYesNo(Text(kAddHostQuestion), Text(kAddHostCaption))) {
        const std::string host = view_.AddressBoxText();
        if (!host.empty() && view_.NickBoxText().empty()) {
            book_.InsertFirst(MakeHostEntry(TrimSpaces(host)));
            book_.SelectFirst();
            view_.ShowStatus(Text(kHostAdded));
        } else {
            view_.SetAddressBoxText(Text(kDataEntryError));
            clock_.SleepMs(kDataEntryErrorPauseMs);
            view_.SetAddressBoxText("");
            view_.SetNickBoxText("");
            view_.EnableNickBox(true);
            view_.ShowStatus(Text(kDataEntryError));
        }
    } else {
        view_.ShowStatus(Text(kAddHostCancelled));
    }
    view_.SetAddressBoxText("");
    view_.SetNickBoxText("");
    view_.EnableNickBox(true);
}

void AddressBookOperations::AddAddressEntry() {
    BusyScope busy(busy_flag_);
    if (view_.AskYesNo(Text(kAddAddressQuestion), Text(kAddAddressCaption))) {
        const std::string address = view_.AddressBoxText();
        const std::string nick = view_.NickBoxText();
        if (!address.empty() && !nick.empty()) {
            book_.InsertFirst(MakeEntry(TrimBlanks(address), BracketName(TrimBlanks(nick))));
            book_.SelectFirst();
            view_.ShowStatus(Text(kAddressAdded));
        } else {
            view_.ShowStatus(Text(kEntryDataMissing));
        }
    } else {
        view_.ShowStatus(Text(kAddAddressCancelled));
    }
    view_.SetAddressBoxText("");
    view_.SetNickBoxText("");
}

void AddressBookOperations::DeleteEntry() {
    BusyScope busy(busy_flag_);
    if (view_.AskYesNo(Text(kDeleteQuestion), Text(kDeleteCaption))) {
        if (const std::optional<size_t> found = book_.FindAfterTop(book_.CurrentText())) {
            book_.RemoveAt(*found);
        }
        book_.SelectFirst();
        view_.ShowStatus(Text(kDeleted));
    } else {
        view_.ShowStatus(Text(kDeleteCancelled));
    }
}

// The entry that followed the removed one becomes the selection, so repeated Alt+K presses walk
// down the list. When nothing matched, nothing is selected, as the picker does for a failed find.
void AddressBookOperations::QuickDeleteEntry() {
    BusyScope busy(busy_flag_);
    const std::optional<size_t> found = book_.FindAfterTop(book_.CurrentText());
    if (found) book_.RemoveAt(*found);
    book_.Select(found);
    view_.ShowStatus(Text(kDeleted));
}

void AddressBookOperations::CopyEntry() {
    BusyScope busy(busy_flag_);
    if (view_.AskYesNo(Text(kCopyQuestion), Text(kCopyCaption))) {
        view_.SetClipboardText(book_.CurrentText());
        view_.ShowStatus(Text(kCopied));
    }
}

// Only a new sender is written at once; a known sender's refreshed entry waits for the next save.
void AddressBookOperations::RecordSender(const std::string& address,
                                         const std::string& name_field, bool lan_mode) {
    if (!lan_mode && IsPrivateAddress(address)) return;
    const std::string key = PadField(address, kFieldWidth);
    bool known = false;
    for (size_t i = book_.size(); i-- > 0;) {
        if (AddressField(book_.entries()[i]) == key) {
            known = true;
            book_.RemoveAt(i);
        }
    }
    book_.InsertFirst(MakeEntry(address, name_field));
    book_.SelectFirst();
    if (!known) WriteAddressBook();
}

void AddressBookOperations::RestoreAddressBook() {
    BusyScope busy(busy_flag_);
    std::optional<std::vector<std::string>> entries =
        ReadAddressBookFile(AddressBookBackupPath(folder_));
    if (!entries) {
        view_.ShowStatus(Text(kNoBackupFound));
        return;
    }
    book_.Assign(std::move(*entries));
    book_.SelectFirst();
}

void AddressBookOperations::LoadOrCreateAddressBook() {
    if (files::IsFile(AddressBookPath(folder_))) {
        LoadAddressBook();
    } else {
        WriteDefaultAddressBook();
    }
}
