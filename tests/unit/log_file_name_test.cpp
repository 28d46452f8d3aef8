// The file name of a per-user log: a nickname from a peer becomes an ordinary file's name.
#include "messenger/log_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogFileNameTest, NicknamesBecomeOrdinaryFileNames) {
    struct Case {
        const char* name;
        std::string nickname;
        std::string file;
    };
    // Each listed punctuation mark, the characters Windows forbids and every control byte, NUL
    // included, becomes a blank, and ".TXT" is appended; an underscore goes in front when the part
    // before the first dot, trailing blanks ignored, is a device name in any case, or when the
    // name is only dots. Replacing runs first, so "NUL?" becomes "NUL " and gets the underscore.
    // The control-character literal is split so \x01 is not read with the following c as one hex
    // escape, and the explicit lengths keep bytes past a NUL.
    const Case cases[] = {
        {"plain", "Ann", "Ann.TXT"},
        {"the twelve replaced", "a/b\\c[d]e:f*g|h+i=j;k,l?m", "a b c d e f g h i j k l m.TXT"},
        {"what Windows forbids besides", "<a\"b>", " a b .TXT"},
        {"control characters",
         std::string("a\tb\x01"
                     "c\x7f",
                     6),
         "a b c .TXT"},
        {"a NUL cannot cut the name short", std::string("CON\0x", 5), "CON x.TXT"},
        {"device name", "CON", "_CON.TXT"},
        {"device name in lower case", "nul", "_nul.TXT"},
        {"device name with extension", "Aux.log", "_Aux.log.TXT"},
        {"device name with blanks before the dot", "PRN  .x", "_PRN  .x.TXT"},
        {"serial port", "com1", "_com1.TXT"},
        {"printer port", "LPT9", "_LPT9.TXT"},
        {"port with a superscript digit", "COM\xB9", "_COM\xB9.TXT"},
        {"five letters are no device", "CONSO", "CONSO.TXT"},
        {"port without a digit", "COMX", "COMX.TXT"},
        {"device name inside a longer name", "xCON", "xCON.TXT"},
        {"a device name made by replacing", "NUL?", "_NUL .TXT"},
        {"dots only", "..", "_...TXT"},
        {"one dot", ".", "_..TXT"},
        {"dots and more", "..a", "..a.TXT"},
        {"empty", "", ".TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogFileName(c.nickname), c.file);
    }
}

}  // namespace
