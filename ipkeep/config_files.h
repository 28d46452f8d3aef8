// The updater's three configuration files: "IP_KEEP_P.cfg" (provider mode and WAN address) and
// one account file per provider, "IP_KEEP_D1.cfg" (DynDNS) and "IP_KEEP_D2.cfg" (No-IP).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/secret_protector.h"

// "IP_KEEP_P.cfg": line 1 the provider mode, line 2 the WAN-IP box. The mode is kept as read:
// only "DNS" and "NOIP" select a provider, and any other text is written back unchanged.
struct Preferences {
    std::string mode;
    std::string wan_address;

    bool operator==(const Preferences&) const = default;
};

// The four account boxes, in the order of an account file's lines, exactly as typed.
struct AccountFields {
    std::string host_name;
    std::string user_name;
    std::string password;
    std::string provider;

    bool operator==(const AccountFields&) const = default;
};

// An account file as loaded. A protected password line that cannot be read back here (damaged,
// or protected by another Windows user) leaves the password empty and is kept, so that saving
// without a new password writes it back instead of losing it.
struct StoredAccount {
    AccountFields fields;
    std::string unreadable_password_line;
};

bool IsDynDnsMode(std::string_view mode);
bool IsNoIpMode(std::string_view mode);

// The account file of a mode; empty for a mode that selects no provider.
std::string_view AccountFileName(std::string_view mode);

// The message shown when a mode's account file is missing; empty for other modes.
std::string_view AccountMissingText(std::string_view mode);

// Reads "IP_KEEP_P.cfg" from `folder`, writing the default ("DNS", "127.0.0.1") first when it
// is not there as a file. A file that cannot be read gives empty values.
Preferences LoadPreferences(const std::string& folder);

// Replaces "IP_KEEP_P.cfg". False when it could not be written.
bool SavePreferences(const std::string& folder, const Preferences& preferences);

// The mode's account file: lines 1 to 4, a line the file lacks read as empty. Nothing when the
// mode selects no provider or its file does not exist as a file; an unreadable file gives empty
// values.
std::optional<StoredAccount> LoadAccount(const std::string& folder, std::string_view mode,
                                         SecretProtector& protector);

// Replaces the mode's account file, the password protected. False for a mode that selects no
// provider, and when the file could not be written.
bool SaveAccount(const std::string& folder, std::string_view mode, const StoredAccount& account,
                 SecretProtector& protector);
