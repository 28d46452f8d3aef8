// The transfer header byte for byte, its parse, the figures and the received-name rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sendfile/received_name.h"
#include "sendfile/transfer_figures.h"
#include "sendfile/transfer_header.h"

namespace {

// The header is two 256-byte fields, the sender's path and then the size in plain decimal, each
// padded on the right with spaces. Here the 15-byte path takes 241 spaces and "16384" takes 251.
TEST(TransferHeaderTest, LayoutByteForByte) {
    const std::string expected = std::string("D:\\pics\\cat.jpg")  // name: the full path,
                                 + std::string(241, ' ')           //   spaces to 256 bytes
                                 + std::string("16384")            // size: plain decimal,
                                 + std::string(251, ' ');          //   spaces to 256 bytes
    ASSERT_EQ(expected.size(), 512u);
    EXPECT_EQ(EncodeTransferHeader("D:\\pics\\cat.jpg", 16384), expected);

    // A size of zero is still written as the digit "0", not as an empty field: 8 bytes of path and
    // 248 spaces, then 1 byte and 255 spaces.
    const std::string empty_file = std::string("C:\\a.txt") + std::string(248, ' ')  // name
                                   + std::string("0") + std::string(255, ' ');       // size 0
    EXPECT_EQ(EncodeTransferHeader("C:\\a.txt", 0), empty_file);
}

// A path of exactly 256 bytes fills its field with no padding, and the size follows at once. One
// byte more makes the encoder return an empty string rather than cut the path.
TEST(TransferHeaderTest, PathMustFitItsField) {
    const std::string fits(256, 'p');
    const std::string header = EncodeTransferHeader(fits, 3000000000ULL);
    ASSERT_EQ(header.size(), 512u);
    EXPECT_EQ(header.substr(0, 256), fits);  // no room for a space: none
    EXPECT_EQ(header.substr(256, 11), "3000000000 ");
    EXPECT_EQ(EncodeTransferHeader(std::string(257, 'p'), 1), "");
}

// Each field is trimmed of spaces at both ends and ends at its first NUL. The extension is taken
// in capitals from the first dot anywhere in the path. Input shorter than 512 bytes is read as far
// as it goes, and empty input gives empty fields and size 0.
TEST(TransferHeaderTest, DecodeFields) {
    // Pads a text to one 256-byte field. Every text passed is at most 256 bytes.
    const auto field = [](const std::string& text) {
        return text + std::string(256 - text.size(), ' ');
    };
    struct Case {
        const char* name;
        std::string received;
        const char* file;
        const char* extension;
        const char* size_text;
        int64_t size;
    } cases[] = {
        {"whole header", field("D:\\pics\\cat.jpg") + field("900"), "D:\\pics\\cat.jpg", ".JPG",
         "900", 900},
        {"extension from the first dot", field("C:\\my.files\\cat.jpg") + field("5"),
         "C:\\my.files\\cat.jpg", ".FILES\\CAT.JPG", "5", 5},
        {"no dot", field("  README  ") + field("1"), "README", "", "1", 1},
        {"cut at a NUL", field(std::string("a.b\0junk", 8)) + field(std::string("12\0 7", 5)),
         "a.b", ".B", "12", 12},
        {"short: name part only", "x.gif   ", "x.gif", ".GIF", "", 0},
        {"short: size cut", field("x") + "4", "x", "", "4", 4},
        {"empty", "", "", "", "", 0},
        {"size not a number", field("x") + field("abc"), "x", "", "abc", 0},
        {"size with a tail", field("x") + field("12abc"), "x", "", "12abc", 12},
        {"size beyond 32 bits", field("x") + field("3000000000"), "x", "", "3000000000",
         3000000000LL},
        {"size with exponent", field("x") + field("1e3"), "x", "", "1e3", 1000},
        {"negative size", field("x") + field("-5"), "x", "", "-5", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding has no failure result: every input, even an empty one, yields a header.
        const TransferHeader h = DecodeTransferHeader(c.received);
        EXPECT_EQ(h.name, c.file);
        EXPECT_EQ(h.extension, c.extension);
        EXPECT_EQ(h.size_text, c.size_text);
        EXPECT_EQ(h.size, c.size);
    }
}

// LeadingNumber reads the longest prefix that forms a decimal number with optional sign, fraction
// and exponent, rounds it half to even and holds it within 64 bits. "15E-1" is 1.5 and gives 2.
// "12e" stops before the bare "e" and gives 12. "0x10" stops at the "x" after 0.
TEST(TransferHeaderTest, LeadingNumber) {
    struct Case {
        const char* name;
        const char* text;
        int64_t value;
    } cases[] = {
        {"digits", "900", 900},
        {"plus sign", "+7", 7},
        {"half to even, down", "2.5", 2},
        {"half to even, up", "3.5", 4},
        {"point first", ".5", 0},
        {"exponent", "15E-1", 2},
        {"exponent without digits is not one", "12e", 12},
        {"hex is not read", "0x10", 0},
        {"sign alone", "-", 0},
        {"letters", "inf", 0},
        {"held at 64 bits", "99999999999999999999", std::numeric_limits<int64_t>::max()},
        {"held at 64 bits, negative", "-1e30", std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeadingNumber(c.text), c.value);
    }
}

// StartSecond rounds milliseconds to whole seconds, half to even. ElapsedSeconds counts from that
// start second with the same rounding: 6000 ms against second 2 gives 4, and 4500 ms gives 2.
TEST(TransferFiguresTest, SecondsRatesAndCountdown) {
    EXPECT_EQ(StartSecond(1499), 1);
    EXPECT_EQ(StartSecond(2500), 2);  // half to even
    EXPECT_EQ(StartSecond(3500), 4);
    EXPECT_EQ(ElapsedSeconds(6000, 2), 4);
    EXPECT_EQ(ElapsedSeconds(2499, 2), 0);
    EXPECT_EQ(ElapsedSeconds(4500, 2), 2);  // 2.5 goes to 2

    // Rates divide the byte count by the elapsed seconds, half to even, so 600 over 4 is 150 and 5
    // over 2 is 2. At zero seconds the receive rate is the whole count and the send rate is 0.
    struct Case {
        const char* name;
        int64_t count;
        int64_t elapsed;
        int64_t receive;
        int64_t send;
    } cases[] = {
        {"600 bytes in 4 s", 600, 4, 150, 150},
        {"before the first second", 600, 0, 600, 0},
        {"half to even", 5, 2, 2, 2},
        {"below one", 1, 3, 0, 0},
        {"beyond 2 GB", 3000000000LL, 2, 1500000000LL, 1500000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReceiveRate(c.count, c.elapsed), c.receive);
        EXPECT_EQ(SendRate(c.count, c.elapsed), c.send);
    }

    // These fit nine minus the elapsed seconds, rounded half to even: 20 ms gives 8.98 and so 9,
    // 3200 gives 5.8 and so 6, and 8980 gives 0.02 and so 0.
    EXPECT_EQ(SecondsLeft(20), 9);
    EXPECT_EQ(SecondsLeft(3200), 6);
    EXPECT_EQ(SecondsLeft(3500), 6);  // 5.5 goes to 6
    EXPECT_EQ(SecondsLeft(4500), 4);  // 4.5 goes to 4
    EXPECT_EQ(SecondsLeft(8480), 1);
    EXPECT_EQ(SecondsLeft(8980), 0);
}

// LastPathComponent keeps the text after the last backslash or slash. IsSafeFileName rejects the
// names these cases list: empty, "." or "..", any colon, control characters, a trailing dot or
// space, wildcards, and device names in any case, even with an extension, trailing spaces or a
// single COM or LPT digit. A longer base name, or COM with a letter or two digits, passes.
TEST(ReceivedNameTest, LastComponentAndSafety) {
    struct Case {
        const char* name;
        std::string received;
        const char* component;
        bool safe;
    } cases[] = {
        {"full path", "D:\\pics\\cat.jpg", "cat.jpg", true},
        {"forward slashes", "/home/x/../cat.jpg", "cat.jpg", true},
        {"mixed", "a\\b/c.txt", "c.txt", true},
        {"plain name", "notes.txt", "notes.txt", true},
        {"dots inside", "a..b", "a..b", true},
        {"accented letters", "caf\xE9.txt", "caf\xE9.txt", true},
        {"drive relative", "C:evil.exe", "C:evil.exe", false},
        {"parent", "x\\..", "..", false},
        {"current", "x/.", ".", false},
        {"empty", "", "", false},
        {"trailing separator", "C:\\pics\\", "", false},
        {"data stream", "notes.txt:hidden", "notes.txt:hidden", false},
        {"control character", std::string("a\x01.txt"), "a\x01.txt", false},
        {"tab", "a\tb", "a\tb", false},
        {"trailing dot", "evil.exe.", "evil.exe.", false},
        {"trailing space", "evil.exe ", "evil.exe ", false},
        {"wildcard", "a*.txt", "a*.txt", false},
        {"device", "CON", "CON", false},
        {"device with extension", "aux.txt", "aux.txt", false},
        {"device in lower case", "nul", "nul", false},
        {"device before spaces", "PRN .txt", "PRN .txt", false},
        {"numbered device", "COM1", "COM1", false},
        {"numbered device with extension", "lpt9.log", "lpt9.log", false},
        {"superscript device", "COM\xB9", "COM\xB9", false},
        {"console input", "CONIN$", "CONIN$", false},
        {"longer than a device", "CONSOLE.txt", "CONSOLE.txt", true},
        {"COM without digit", "COMX", "COMX", true},
        {"COM with two digits", "COM10", "COM10", true},
    };
    // Safety is judged on the component alone, so the "../" earlier in "/home/x/../cat.jpg" plays
    // no part once the last component is taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string component = LastPathComponent(c.received);
        EXPECT_EQ(component, c.component);
        EXPECT_EQ(IsSafeFileName(component), c.safe);
    }
}

}  // namespace
