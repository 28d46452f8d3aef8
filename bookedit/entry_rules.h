// How the editor builds, splits and places entries, names its backups and reads its colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kQuadCount = 4;
using Quads = std::array<std::string, kQuadCount>;

// A quad as typed: one to three digits whose value is below 255.
bool IsValidQuad(std::string_view quad);

// The host name without leading and trailing spaces and tabs, filled to 30 characters.
std::string BuildHostEntry(std::string_view host_name);

// The quads as typed joined by "." and filled to 15, then "<" + nickname + ">" filled to 15.
std::string BuildAddressEntry(const Quads& quads, std::string_view nickname);

// The boxes an address line (one holding "<") is split back into.
struct SplitEntry {
    Quads quads;
    std::string nickname;

    bool operator==(const SplitEntry&) const = default;
};
// Quads 1-3 are the texts between the dots; quad 4 the three characters after the third dot
// without trailing spaces; the nickname runs from the 17th character to the next ">". Parts a
// short or odd line lacks come back empty.
SplitEntry SplitAddressLine(std::string_view line);

// What Edit puts into the host-name box: the first 30 characters, filling included.
std::string HostEditText(std::string_view line);

// Edit treats a line holding "<" anywhere as an address entry.
bool IsAddressLine(std::string_view line);

// The position a line takes in a sorted list: after every line that is not greater, letters
// compared without regard to case.
size_t SortedPosition(const std::vector<std::string>& lines, std::string_view line);

// The time text without the 13 characters a file name should not hold: / \ [ ] : * | + = ; , ?
// and the space.
std::string BackupTimeText(std::string_view time_text);

// "QUIBBLYA_" + the backup time text + ".BAK".
std::string BackupFileName(std::string_view time_text);

// The list's colours from the messenger's settings file: line 14's low 24 bits for the
// background, line 35 for the text, both COLORREF (0x00BBGGRR).
struct ListColours {
    uint32_t background = 0;
    uint32_t text = 0;

    bool operator==(const ListColours&) const = default;
};
inline constexpr uint32_t kDefaultListBackground = 14547707;  // red 251, green 250, blue 221
inline constexpr uint32_t kDefaultListText = 0;
inline constexpr int kBackgroundColourLine = 14;
inline constexpr int kTextColourLine = 35;
ListColours ListColoursOf(std::string_view settings_data);
