// The address book editor's entry rules: building and splitting entries, quads, sorted places,
// backup names, the colour lines, the resize rule and the keyboard ring.
#include "bookedit/entry_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookedit/editor_layout.h"

namespace {

TEST(BookeditEntryTest, AddressEntriesAreBuiltFromTheQuadsAsTyped) {
    struct Case {
        const char* name;
        Quads quads;
        const char* nickname;
        const char* expected;
    };
    const Case cases[] = {
        //                                  address field 15 | name field 15
        {"short address", {"1", "2", "3", "4"}, "Al", "1.2.3.4        <Al>           "},
        {"leading zeros kept", {"007", "0", "10", "254"}, "Bob", "007.0.10.254   <Bob>          "},
        {"longest fields", {"254", "254", "254", "254"}, "ThirteenChars",
         "254.254.254.254<ThirteenChars>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string entry = BuildAddressEntry(c.quads, c.nickname);
        EXPECT_EQ(entry, c.expected);
        // The length check is made apart from the text check, so every case must keep the
        // 30-character width.
        EXPECT_EQ(entry.size(), 30u);
    }
}

// Host entries lose leading and trailing spaces and tabs, keep any inner space, and are filled
// with spaces up to 30 characters. A host of exactly 30 characters comes back unfilled.
TEST(BookeditEntryTest, HostEntriesAreTrimmedAndFilledButNeverCut) {
    struct Case {
        const char* name;
        std::string host;
        std::string expected;
    };
    const Case cases[] = {
        {"spaces and tabs trimmed", " \tfriend.example.org  ", "friend.example.org            "},
        {"inner space kept", "my host.example", "my host.example               "},
        {"30 characters stay unfilled", "abcdefghij.abcdefghij.abcdefgh",
         "abcdefghij.abcdefghij.abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildHostEntry(c.host), c.expected);
    }
}

// A valid quad is one to three ASCII digits with a value from 0 to 254. Leading zeros are
// accepted, "255" is rejected, and any space or letter fails.
TEST(BookeditEntryTest, QuadsAreOneToThreeDigitsBelow255) {
    struct Case {
        const char* name;
        const char* quad;
        bool valid;
    };
    const Case cases[] = {
        {"zero", "0", true},         {"254", "254", true},     {"leading zeros", "007", true},
        {"255", "255", false},       {"999", "999", false},    {"empty", "", false},
        {"four digits", "0001", false}, {"not a digit", "1a", false}, {"a space", " 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidQuad(c.quad), c.valid);
    }
}

// SplitAddressLine undoes BuildAddressEntry. The quads come from before the '<' and the nickname
// runs from after it to the '>' or to the end of the line. A malformed line gives partly or wholly
// empty boxes: "1.2 <x>" keeps only "1" and loses even its nickname, and "<" gives all empty
// boxes.
TEST(BookeditEntryTest, AddressLinesSplitBackIntoTheBoxes) {
    struct Case {
        const char* name;
        const char* line;
        SplitEntry expected;
    };
    const Case cases[] = {
        {"the 1.2.3.4 example", "1.2.3.4        <Al>           ", {{"1", "2", "3", "4"}, "Al"}},
        {"leading zeros", "007.0.10.254   <Bob>          ", {{"007", "0", "10", "254"}, "Bob"}},
        {"longest fields", "254.254.254.254<ThirteenChars>",
         {{"254", "254", "254", "254"}, "ThirteenChars"}},
        {"nickname with a space", "10.0.0.1       <Al B>         ", {{"10", "0", "0", "1"}, "Al B"}},
        {"no closing bracket", "1.2.3.4        <Alfred", {{"1", "2", "3", "4"}, "Alfred"}},
        {"too few dots", "1.2 <x>", {{"1", "", "", ""}, ""}},
        {"short line", "<", {{"", "", "", ""}, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitAddressLine(c.line), c.expected);
    }
}

// A line holding '<' counts as an address line even when it is as short as "x<", while a host line
// without one does not. HostEditText hands back at most the first 30 characters, so the
// 32-character host loses its final "ij".
TEST(BookeditEntryTest, EditTakesHostLinesWholeUpTo30Characters) {
    EXPECT_FALSE(IsAddressLine("friend.example.org            "));
    EXPECT_TRUE(IsAddressLine("x<"));
    EXPECT_EQ(HostEditText("friend.example.org            "), "friend.example.org            ");
    EXPECT_EQ(HostEditText("abcdefghij.abcdefghij.abcdefghij"), "abcdefghij.abcdefghij.abcdefgh");
}

TEST(BookeditEntryTest, SortedPositionIgnoresCaseAndFollowsEqualLines) {
    const std::vector<std::string> lines = {"alpha", "Bravo", "charlie"};
    struct Case {
        const char* name;
        const char* line;
        size_t expected;
    };
    const Case cases[] = {
        {"before all", "0.1.2.3", 0},  {"between, other case", "BETA", 1},
        {"after an equal line", "BRAVO", 2}, {"after all", "delta", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortedPosition(lines, c.line), c.expected);
    }
}

TEST(BookeditEntryTest, BackupNamesDropTheThirteenCharacters) {
    struct Case {
        const char* name;
        const char* time;
        const char* expected;
    };
    const Case cases[] = {
        {"12-hour format", "10:42:17 PM", "QUIBBLYA_104217PM.BAK"},
        {"24-hour format", "22:42:17", "QUIBBLYA_224217.BAK"},
        {"every character dropped", "1/2\\3[4]5:6*7|8+9=0;a,b?c d", "QUIBBLYA_1234567890abcd.BAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupFileName(c.time), c.expected);
    }
}

TEST(BookeditEntryTest, ListColoursComeFromLines14And35) {
    // The installer's sample settings file: line 14 13892862, line 35 128.
    const std::string sample =
        "554\r\n749\r\n289\r\n731\r\n299\r\n731\r\n694\r\n438\r\n471\r\n438\r\n55\r\n90\r\n"
        "System\r\n13892862\r\nZODIZ_604\r\n1\r\n1\r\n2\r\n1\r\n1\r\n1\r\n-16\r\n700\r\n0\r\n"
        "1\r\n1\r\n780000\r\n54538\r\n54539\r\n2\r\n1\r\n1\r\n1\r\n0\r\n128\r\n1\r\n0\r\n";
    // A file whose only non-zero lines are 14 and 35.
    auto with_lines = [](const std::string& line14, const std::string& line35) {
        std::string data;
        for (int line = 1; line <= 38; ++line) {
            data += line == 14 ? line14 : line == 35 ? line35 : "0";
            data += "\r\n";
        }
        return data;
    };
    struct Case {
        const char* name;
        std::string data;
        ListColours expected;
    };
    const Case cases[] = {
        {"installer's sample", sample, {13892862, 128}},
        // 0x020000FF: only the low 24 bits are the background.
        {"high bits of the background dropped", with_lines("33554687", "255"), {0x0000FF, 255}},
        {"short file reads zeros", "1\r\n2\r\n", {0, 0}},
        {"not a number reads zero", with_lines("blue", "128 "), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListColoursOf(c.data), c.expected);
    }
}

// The last four values follow the client height at fixed distances of 120, 100, 73 and 43 below
// it: 500 gives 380, 400, 427 and 457. The first value is 365 in every case. Heights of 340 and
// 384 also return a height of 385, while 500 returns none.
TEST(BookeditEntryTest, ResizeKeepsTheWidthAndMovesTheRows) {
    struct Case {
        const char* name;
        int client_height;
        EditorResize expected;
    };
    const Case cases[] = {
        {"too low gives the height back", 340, {365, 385, 220, 240, 267, 297}},
        {"384 is still too low", 384, {365, 385, 264, 284, 311, 341}},
        {"taller keeps its height", 500, {365, std::nullopt, 380, 400, 427, 457}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResizeForClientHeight(c.client_height), c.expected);
    }
}

// The ring runs Quad1 to Quad4, then Nickname, and back to Quad1. Tab, Enter and Right move
// forward, and Left moves back, wrapping at both ends. Any other key gives nullopt, meaning no
// move.
TEST(BookeditEntryTest, KeysMoveRoundTheAddressRing) {
    using enum AddressRowBox;
    struct Case {
        const char* name;
        AddressRowBox from;
        NavigationKey key;
        std::optional<AddressRowBox> expected;
    };
    const Case cases[] = {
        {"tab to the next quad", kQuad1, NavigationKey::kTab, kQuad2},
        {"enter to the nickname", kQuad4, NavigationKey::kEnter, kNickname},
        {"right from the nickname wraps", kNickname, NavigationKey::kRight, kQuad1},
        {"left from the first quad wraps", kQuad1, NavigationKey::kLeft, kNickname},
        {"left to the previous quad", kQuad3, NavigationKey::kLeft, kQuad2},
        {"other keys stay", kQuad2, NavigationKey::kOther, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextAddressBox(c.from, c.key), c.expected);
    }
}

}  // namespace
