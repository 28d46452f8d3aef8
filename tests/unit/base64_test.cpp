// Base64 of RFC 4648: its test vectors both ways, every byte value, and texts that are not Base64.
#include "common/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64Test, RfcVectors) {
    // RFC 4648, section 10.
    struct Case {
        const char* name;
        const char* bytes;
        const char* text;
    } cases[] = {
        {"empty", "", ""},
        {"one byte, two pads", "f", "Zg=="},
        {"two bytes, one pad", "fo", "Zm8="},
        {"three bytes", "foo", "Zm9v"},
        {"four bytes", "foob", "Zm9vYg=="},
        {"five bytes", "fooba", "Zm9vYmE="},
        {"six bytes", "foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), std::optional<std::string>(c.bytes));
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(255 - i);
    const std::string text = Base64Encode(bytes);
    // 256 bytes: 85 full groups and one byte more, so two pads; the last letters of the alphabet
    // ("+" and "/") appear for the high bytes.
    EXPECT_EQ(text.size(), 344u);
    EXPECT_EQ(text.substr(0, 8), "//79/Pv6");
    EXPECT_EQ(text.substr(340), "AA==");
    EXPECT_EQ(Base64Decode(text), bytes);
}

TEST(Base64Test, RejectsWhatIsNotBase64) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"length not a multiple of four", "Zm9"},
        {"three pads", "Z==="},
        {"pad in the middle of a group", "Zm=v"},
        {"pad before the last group", "Zg==Zm9v"},
        {"character outside the alphabet", "Zm9v!A=="},
        {"URL-safe alphabet", "Zm-_"},
        {"line break", "Zm9v\r\nYmFy"},
        {"only pads", "===="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64Decode(c.text), std::nullopt);
    }
}

}  // namespace
