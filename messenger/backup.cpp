// Ctrl+N: stamped copies of the program and its files in "QB_BACKUPS", and the address book's
// copy that Ctrl+W restores.
#include <algorithm>

#include "addressbook/texts.h"
#include "common/files.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace addressbook;

using namespace messenger_core;

// Turns the clock's date and time texts into a piece of a file name: slashes in the date and
// colons and spaces in the time become hyphens, characters Windows does not allow in file names.
// For example, a time of "1:05 PM" becomes "1-05-PM", and the stamp is the date, kStampJoin, then
// that time.
std::string BackupStamp(std::string_view date, std::string_view time) {
    std::string d(date);
    std::replace(d.begin(), d.end(), '/', '-');
    std::string t(time);
    std::replace_if(
        t.begin(), t.end(), [](char c) { return c == ':' || c == ' '; }, '-');
    return d + Text(kStampJoin) + t;
}

// Saving the address book and settings and starting a new screen file come first, so the copies
// made below hold what is current. One Now() supplies both the date and the time, so the two parts
// of the stamp describe the same moment.
void Messenger::BackupAll() {
    BusyScope busy(state_.busy_flag);
    book_operations_->SaveAddressBook();
    ShowAddressBook();
    SaveSettingsNow();
    StartNewScreenFile();
    const LocalTime now = clock_.Now();
    const std::string stamp = BackupStamp(clock_.DateText(now), clock_.TimeText(now));
    const std::string& pf = state_.program_folder;
    const std::string folder = pf + Text(kBackupFolder) + files::kPathSeparator;
    files::MakeFolder(pf + Text(kBackupFolder));
    const std::string book = pf + Text(kAddressBookFile);
    // The first four copies go into the backup folder with the stamp in their names. The last one
    // is the address book copy that Ctrl+W restores: it has a fixed name and sits in the program
    // folder itself.
    const struct {
        std::string from, to;
    } copies[] = {
        {pf + Text(kProgramFile),
         folder + Text(kProgramBackupLead) + stamp + Text(kProgramBackupEnd)},
        {book, folder + Text(kAddressBookBackupLead) + stamp + Text(kConfigBackupEnd)},
        {pf + Text(kSettingsFile),
         folder + Text(kSettingsBackupLead) + stamp + Text(kConfigBackupEnd)},
        {pf + Text(kUserButtonsFile),
         folder + Text(kUserButtonsBackupLead) + stamp + Text(kConfigBackupEnd)},
        {book, pf + Text(kAddressBookBackupFile)},
    };
    // A missing source or a failed copy is skipped: the others are still worth having.
    for (const auto& copy : copies)
        files::Copy(copy.from, copy.to);
    // This status is shown even when some copies were skipped, because the results of the copies
    // are not checked.
    view_.ShowStatus(Text(kBackupsCompleted));
}
