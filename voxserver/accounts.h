// The claimed names and their password hashes, and the accounts file that keeps them between runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "voxserver/password_hash.h"

namespace voxserver {

struct Account {
    std::string hash;  // Argon2id string
    // Tags of the password that last passed, and of the one that last failed, against `hash`
    // in this run; never written out.
    std::optional<PasswordTag> verified;
    std::optional<PasswordTag> rejected;
};

class Accounts {
  public:
    // The accounts of `path`; an empty set when no file of that name exists yet. A damaged or
    // unreadable file gives nothing and `error` says why (the file itself is never touched).
    static std::optional<Accounts> Load(const std::string& path, std::string& error);

    // The file's text: the header line, then "name hash" lines in name order, CR LF each. A
    // name's bytes from 0x00 to 0x20, "%" and 0x7F are written as "%" and two hex digits.
    std::string Text() const;

    // Writes the file whole under a temporary name beside it, flushed to the disk, then renames
    // it over `path` (flushing the folder too), so that a crash or a power cut leaves either
    // the old or the new file. Clears `changed` on success.
    bool Save(const std::string& path);
    // The same write for a text taken earlier with Text(), for a caller that writes it without
    // holding the accounts.
    static bool SaveText(const std::string& path, const std::string& text);

    Account* Find(const std::string& name);
    // Adds a name that is not claimed yet; marks the set changed.
    void Add(const std::string& name, std::string hash);
    size_t size() const { return by_name_.size(); }

    bool changed() const { return changed_; }
    void set_changed(bool changed) { changed_ = changed; }

  private:
    std::unordered_map<std::string, Account> by_name_;
    bool changed_ = false;
};

// A name as the accounts file writes it, and back; nothing for a malformed escape.
std::string EscapeName(std::string_view name);
std::optional<std::string> UnescapeName(std::string_view text);

}  // namespace voxserver
