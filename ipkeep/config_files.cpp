// The updater's three configuration files.
#include "ipkeep/config_files.h"

#include "common/files.h"
#include "common/line_split.h"
#include "common/secret_protector.h"
#include "ipkeep/texts.h"

using namespace ipkeep;

namespace {

// Plain concatenation with no separator added, so `folder` must already end in "\": "C:\Q\" with
// kPreferencesFile gives "C:\Q\IP_KEEP_P.cfg".
std::string PathOf(const std::string& folder, std::string_view name) {
    return folder + std::string(name);
}

}  // namespace

// Exact, case-sensitive match: "dns" or "DNS " selects no provider.
bool IsDynDnsMode(std::string_view mode) {
    return mode == kDynDnsMode;
}

bool IsNoIpMode(std::string_view mode) {
    return mode == kNoIpMode;
}

// An empty name is how LoadAccount and SaveAccount recognise a mode with no provider and refuse
// it.
std::string_view AccountFileName(std::string_view mode) {
    if (IsDynDnsMode(mode))
        return kDynDnsAccountFile;
    if (IsNoIpMode(mode))
        return kNoIpAccountFile;
    return {};
}

std::string_view AccountMissingText(std::string_view mode) {
    if (IsDynDnsMode(mode))
        return kDynDnsAccountMissing;
    if (IsNoIpMode(mode))
        return kNoIpAccountMissing;
    return {};
}

Preferences LoadPreferences(const std::string& folder) {
    const std::string path = PathOf(folder, kPreferencesFile);
    // The default is written only when no file exists at the path, and the write's result is not
    // checked; if it fails, the read below finds nothing and both fields come back empty.
    if (!files::IsFile(path)) {
        files::Write(path,
                     JoinCrLfLines({std::string(kDynDnsMode), std::string(kDefaultWanAddress)}));
    }
    const std::string data = files::Read(path).value_or(std::string());
    return Preferences{LineAt(data, 1), LineAt(data, 2)};
}

bool SavePreferences(const std::string& folder, const Preferences& preferences) {
    return files::Write(PathOf(folder, kPreferencesFile),
                        JoinCrLfLines({preferences.mode, preferences.wan_address}));
}

std::optional<StoredAccount> LoadAccount(const std::string& folder, std::string_view mode,
                                         SecretProtector& protector) {
    const std::string_view name = AccountFileName(mode);
    if (name.empty())
        return std::nullopt;
    const std::string path = PathOf(folder, name);
    if (!files::IsFile(path))
        return std::nullopt;
    const std::string data = files::Read(path).value_or(std::string());

    StoredAccount account;
    account.fields.host_name = LineAt(data, 1);
    account.fields.user_name = LineAt(data, 2);
    const std::string password_line = LineAt(data, 3);
    // A line that cannot be read back leaves the password box empty, and the raw line is kept so
    // that SaveAccount can write it back.
    const std::optional<std::string> password = PasswordFromLine(password_line, protector);
    if (password) {
        account.fields.password = *password;
    } else {
        account.unreadable_password_line = password_line;
    }
    account.fields.provider = LineAt(data, 4);
    return account;
}

bool SaveAccount(const std::string& folder, std::string_view mode, const StoredAccount& account,
                 SecretProtector& protector) {
    const std::string_view name = AccountFileName(mode);
    if (name.empty())
        return false;
    const AccountFields& fields = account.fields;
    // The kept line wins only when no new password was typed. Example: a line protected by another
    // user, an empty box, then a save writes that line back unchanged; typing "abc" instead writes
    // a fresh protected line.
    const std::string password_line =
        fields.password.empty() && !account.unreadable_password_line.empty()
            ? account.unreadable_password_line
            : PasswordLine(fields.password, protector);
    // The lines are written in the same order LoadAccount reads them: host, user, password,
    // provider.
    return files::Write(PathOf(folder, name), JoinCrLfLines({fields.host_name, fields.user_name,
                                                             password_line, fields.provider}));
}
