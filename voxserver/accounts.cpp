// Reading and writing the accounts file, refusing anything it does not recognise.
#include "voxserver/accounts.h"

#include <algorithm>
#include <vector>

#include "common/files.h"
#include "common/line_split.h"
#include "voxserver/texts.h"

namespace voxserver {
namespace {

// Control bytes, space, "%" and DEL are escaped; bytes from 0x80 up are written as they are.
bool NeedsEscape(unsigned char c) {
    return c <= ' ' || c == '%' || c == 0x7F;
}

// Only upper-case hex is accepted, matching EscapeName's digits, so a lower-case escape such as
// "%1f" is malformed.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Damaged(std::string_view why) {
    return std::string(kAccountsCorrupt) + std::string(why);
}

std::string DamagedLine(size_t line, std::string_view why) {
    return Damaged(std::string(kAccountsBadLine) + std::to_string(line) + std::string(why));
}

}  // namespace

// Each escaped byte becomes "%" and two upper-case hex digits: "a b" is written "a%20b", which
// keeps the first space of a file line free to separate name from hash.
std::string EscapeName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Reverses EscapeName and refuses a "%" not followed by two hex digits, a raw byte that needs
// escaping, and an escape of a byte that needs none, such as an escaped letter. An empty text
// gives an empty name.
std::optional<std::string> UnescapeName(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            const auto decoded = static_cast<unsigned char>(high * 16 + low);
            // Only the escaped form is valid for these bytes, so each name has one spelling.
            if (!NeedsEscape(decoded))
                return std::nullopt;
            out.push_back(static_cast<char>(decoded));
            i += 2;
        } else if (NeedsEscape(byte)) {
            return std::nullopt;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::optional<Accounts> Accounts::Load(const std::string& path, std::string& error) {
    Accounts accounts;
    if (!files::IsFile(path) && !files::IsFolder(path))
        return accounts;
    const std::optional<std::string> data = files::Read(path);
    if (!data) {
        error = std::string(kAccountsUnreadable) + path;
        return std::nullopt;
    }
    if (data->size() < kCrLf.size() || data->substr(data->size() - kCrLf.size()) != kCrLf) {
        error = Damaged(kAccountsCutShort);
        return std::nullopt;
    }
    const std::vector<std::string> lines = SplitCrLfLines(*data);
    if (lines.empty() || lines[0] != kAccountsHeader) {
        error = Damaged(kAccountsBadHeader);
        return std::nullopt;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t space = line.find(' ');
        std::optional<std::string> name;
        if (space != std::string::npos && space > 0)
            name = UnescapeName(std::string_view(line).substr(0, space));
        const std::string hash =
            space == std::string::npos ? std::string() : line.substr(space + 1);
        if (!name || !PasswordHasher::LooksLikeHash(hash)) {
            error = DamagedLine(i + 1, kAccountsNotNameAndHash);
            return std::nullopt;
        }
        if (!accounts.by_name_.emplace(std::move(*name), Account{hash, std::nullopt, std::nullopt})
                 .second) {
            error = DamagedLine(i + 1, kAccountsDuplicate);
            return std::nullopt;
        }
    }
    return accounts;
}

std::string Accounts::Text() const {
    // Entries are sorted through pointers, without copying the accounts, because the map's order
    // is unspecified; the same set always gives the same text.
    std::vector<const std::pair<const std::string, Account>*> sorted;
    sorted.reserve(by_name_.size());
    for (const auto& entry : by_name_)
        sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string text(kAccountsHeader);
    text += kCrLf;
    for (const auto* entry : sorted) {
        text += EscapeName(entry->first);
        text += ' ';
        text += entry->second.hash;
        text += kCrLf;
    }
    return text;
}

// `changed` stays set when the write fails, so a later save tries again.
bool Accounts::Save(const std::string& path) {
    if (!SaveText(path, Text()))
        return false;
    changed_ = false;
    return true;
}

bool Accounts::SaveText(const std::string& path, const std::string& text) {
    // The temporary file is `path` with ".new" appended.
    return files::ReplaceDurably(path, path + ".new", text);
}

// The pointer stays valid until that entry is removed, even when the map rehashes.
Account* Accounts::Find(const std::string& name) {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : &found->second;
}

void Accounts::Add(const std::string& name, std::string hash) {
    // emplace does not replace an existing name's entry; the set is marked changed in every case.
    by_name_.emplace(name, Account{std::move(hash), std::nullopt, std::nullopt});
    changed_ = true;
}

}  // namespace voxserver
