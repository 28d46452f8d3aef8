// The program folder from a command line, as Windows and Wine give it.
#include "common/program_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolderTest, Table) {
    struct Case {
        const char* name;
        const char* command_line;
        const char* expected;
    } cases[] = {
        {"quoted, from bash under Wine", "\"Z:\\tmp\\q b\\quibbly.exe\" 1 2", "Z:\\tmp\\q b\\"},
        {"unquoted with arguments", "C:\\QB\\quibbly.exe 54538 54539", "C:\\QB\\"},
        {"unquoted alone", "C:\\QB\\QUIBBLY.EXE", "C:\\QB\\"},
        {"bare name", "quibbly.exe", ""},
        {"leading spaces", "  C:\\a\\b.exe", "C:\\a\\"},
        {"quote never closed", "\"C:\\a b\\c.exe", "C:\\a b\\"},
        {"backslash only in argument", "prog.exe C:\\x\\y", ""},
        {"empty", "", ""},
        {"root", "\"C:\\setup.exe\"", "C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramFolder(c.command_line), c.expected);
    }
}

}  // namespace
