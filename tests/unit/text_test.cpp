// PadField, the two trimming rules and upper-casing.
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

// PadField appends spaces up to the width and returns longer text unchanged. A 16-character
// address in a 15-wide field therefore stays whole.
TEST(TextTest, PadFieldFillsButNeverCuts) {
    struct Case {
        const char* name;
        const char* text;
        size_t width;
        const char* expected;
    } cases[] = {
        {"short", "127.0.0.1", 15, "127.0.0.1      "},
        {"empty", "", 3, "   "},
        {"exact", "<localhost>", 11, "<localhost>"},
        {"longer kept whole", "123.123.123.1234", 15, "123.123.123.1234"},
        {"width zero", "ab", 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PadField(c.text, c.width), c.expected);
    }
}

// TrimSpaces strips only the space character from both ends, so a leading or trailing tab stops
// it.
TEST(TextTest, TrimSpacesLeavesTabs) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\t a \t"), "\t a \t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
}

// TrimBlanks strips spaces and tabs from both ends but stops at CR or LF, so line ends inside the
// text survive.
TEST(TextTest, TrimBlanksTakesSpacesAndTabsOnly) {
    EXPECT_EQ(TrimBlanks("\t a b \t "), "a b");
    EXPECT_EQ(TrimBlanks(" \r\nx\r\n "), "\r\nx\r\n");
    EXPECT_EQ(TrimBlanks("\t\t"), "");
}

TEST(TextTest, ControlCharactersBecomeSpaces) {
    using namespace std::string_literals;
    // The s suffix keeps the leading NUL in the string. All 12 bytes are control characters,
    // including DEL.
    const std::string all_controls = "\0\x01\a\b\t\n\v\f\r\x1b\x1f\x7f"s;
    EXPECT_EQ(ControlsToSpaces("a" + all_controls + "b"), "a" + std::string(12, ' ') + "b");
    // The lines-keeping variant leaves tab, LF and CR in place and turns the other nine controls
    // into spaces.
    EXPECT_EQ(ControlsToSpacesKeepingLines("a" + all_controls + "b"), "a    \t\n  \r   b");
    // Printable bytes, accented letters (Windows-1252) and the space stay as they are.
    const std::string kept = " ~\x80\xA0\xE9\xFF"s;
    EXPECT_EQ(ControlsToSpaces(kept), kept);
    EXPECT_EQ(ControlsToSpacesKeepingLines(kept), kept);
}

TEST(TextTest, UpperAsciiChangesOnlyAtoZ) {
    EXPECT_EQ(UpperAscii("abc xyz 09 ABC"), "ABC XYZ 09 ABC");
    // Windows-1252 letters stay as they are: e acute, o umlaut.
    EXPECT_EQ(UpperAscii("caf\xE9 \xF6"), "CAF\xE9 \xF6");
    // These four sit just outside a-z and A-Z in ASCII and must stay unchanged.
    EXPECT_EQ(UpperAscii("`{@["), "`{@[");
}

// The whole length is compared and only ASCII letters are folded. A trailing space or an accented
// letter in another case therefore makes the texts unequal.
TEST(TextTest, EqualsIgnoringCase) {
    EXPECT_TRUE(EqualsIgnoringCase("127.0.0.1      <LocalHost>", "127.0.0.1      <localhost>"));
    EXPECT_FALSE(EqualsIgnoringCase("abc", "abd"));
    EXPECT_FALSE(EqualsIgnoringCase("abc", "abc "));
    EXPECT_FALSE(EqualsIgnoringCase("\xE9", "\xC9"));
}

// HexText writes lower-case pairs. BytesOfHex takes either case and gives nullopt for an odd
// length or any non-hex character, including a space. Empty text gives empty bytes.
TEST(TextTest, HexTextAndBack) {
    // The explicit length of 5 is needed because the first byte is NUL.
    const std::string bytes(
        "\x00\x7f\x80\xff"
        "A",
        5);
    EXPECT_EQ(HexText(bytes), "007f80ff41");
    EXPECT_EQ(BytesOfHex("007f80ff41"), bytes);
    EXPECT_EQ(BytesOfHex("007F80FF41"), bytes);
    EXPECT_EQ(BytesOfHex(""), "");
    EXPECT_EQ(BytesOfHex("0"), std::nullopt);
    EXPECT_EQ(BytesOfHex("0g"), std::nullopt);
    EXPECT_EQ(BytesOfHex("0 "), std::nullopt);
}

}  // namespace
