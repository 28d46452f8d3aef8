// How the editor builds, splits and places entries, names its backups and reads its colours.
#include "bookedit/entry_rules.h"

#include <algorithm>

#include "addressbook/address_entry.h"
#include "bookedit/texts.h"
#include "common/line_split.h"
#include "common/numeric_value.h"
#include "common/text.h"

using namespace bookedit;

namespace {

// Bounds both the digits IsValidQuad accepts and the characters SplitAddressLine takes for quad 4.
constexpr size_t kMaxQuadDigits = 3;
// Values must stay strictly below this: "254" passes and "255" fails.
constexpr int kQuadLimit = 255;
// Counted from 0: the character after the "<" of the name field.
constexpr size_t kNicknameStart = 16;
// Thirteen characters, the space among them; any other character of the time text stays in the
// backup name.
constexpr std::string_view kBackupForbidden = "/\\[]:*|+=;,? ";

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return UpperAscii(a) < UpperAscii(b);
}

}  // namespace

// Length is checked first, so the value is at most 999; leading zeros pass, e.g. "007" gives 7 and
// is valid, while "" and "1a" fail.
bool IsValidQuad(std::string_view quad) {
    if (quad.empty() || quad.size() > kMaxQuadDigits) return false;
    int value = 0;
    for (char c : quad) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value < kQuadLimit;
}

std::string BuildHostEntry(std::string_view host_name) {
    return MakeHostEntry(TrimBlanks(host_name));
}

std::string BuildAddressEntry(const Quads& quads, std::string_view nickname) {
    std::string address = quads[0];
    for (size_t i = 1; i < kQuadCount; ++i) {
        address += '.';
        address += quads[i];
    }
    return MakeEntry(address, BracketName(nickname));
}

SplitEntry SplitAddressLine(std::string_view line) {
    SplitEntry split;
    size_t start = 0;
    // Quads 1-3 each end at a dot; a missing dot leaves the later quads empty and quad 4 unread,
    // while quads found before it stay set.
    for (size_t i = 0; i + 1 < kQuadCount; ++i) {
        const size_t dot = line.find('.', start);
        if (dot == std::string_view::npos) {
            start = std::string_view::npos;
            break;
        }
        split.quads[i] = std::string(line.substr(start, dot - start));
        start = dot + 1;
    }
    if (start != std::string_view::npos) {
        std::string last(line.substr(start, kMaxQuadDigits));
        // For a piece of all spaces, npos + 1 wraps to 0 and the whole piece is erased.
        last.erase(last.find_last_not_of(' ') + 1);
        split.quads[kQuadCount - 1] = last;
    }
    // The address field fills indexes 0-14 and "<" sits at 15, so the nickname starts at 16; with
    // no ">" it runs to the line's end.
    if (line.size() > kNicknameStart) {
        const std::string_view rest = line.substr(kNicknameStart);
        split.nickname = std::string(rest.substr(0, rest.find('>')));
    }
    return split;
}

std::string HostEditText(std::string_view line) {
    return std::string(line.substr(0, kEntryWidth));
}

bool IsAddressLine(std::string_view line) { return line.find('<') != std::string_view::npos; }

// Needs the lines already sorted by the same comparison; equal lines go after existing ones, so
// "b" into {"a","B","c"} lands at 2.
size_t SortedPosition(const std::vector<std::string>& lines, std::string_view line) {
    const auto after = std::upper_bound(
        lines.begin(), lines.end(), line,
        [](std::string_view a, const std::string& b) { return LessIgnoringCase(a, b); });
    return static_cast<size_t>(after - lines.begin());
}

// For example "12:30 PM" becomes "1230PM".
std::string BackupTimeText(std::string_view time_text) {
    std::string text;
    for (char c : time_text) {
        if (kBackupForbidden.find(c) == std::string_view::npos) text += c;
    }
    return text;
}

std::string BackupFileName(std::string_view time_text) {
    std::string name(kBackupPrefix);
    name += BackupTimeText(time_text);
    name += kBackupSuffix;
    return name;
}

// The mask applies to the background only; the text value is used as NumericInt returns it.
ListColours ListColoursOf(std::string_view settings_data) {
    constexpr uint32_t kColourBits = 0xFFFFFF;
    ListColours colours;
    colours.background =
        static_cast<uint32_t>(NumericInt(LineAt(settings_data, kBackgroundColourLine))) &
        kColourBits;
    colours.text = static_cast<uint32_t>(NumericInt(LineAt(settings_data, kTextColourLine)));
    return colours;
}
