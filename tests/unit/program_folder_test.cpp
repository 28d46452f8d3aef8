// The program folder from a command line, as Windows and Wine give it.
#include "common/program_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ProgramFolder keeps the program path up to and including its last backslash. Arguments are never
// looked at, so a bare name, or a backslash that appears only in an argument, gives empty. A quote
// that is never closed runs to the end of the line.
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

// CommandLineArguments splits what follows the program path on spaces and tabs. A quote that is
// never closed swallows the whole line as the path, and a word glued to the closing quote still
// counts as an argument.
TEST(ProgramFolderTest, Arguments) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* command_line;
        Words expected;
    } cases[] = {
        {"quoted path, two ports", "\"Z:\\q b\\quibbly.exe\" 60000 60001", {"60000", "60001"}},
        {"plain path, tabs and spaces", "C:\\QB\\quibbly.exe \t 1\t2  ", {"1", "2"}},
        {"no arguments", "\"C:\\QB\\quibbly.exe\"", {}},
        {"quote never closed", "\"C:\\a b\\c.exe 1 2", {}},
        {"argument glued to the quote", "\"C:\\q.exe\"7", {"7"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineArguments(c.command_line), c.expected);
    }
}

}  // namespace
