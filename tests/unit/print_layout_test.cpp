// The conversation as printed: Wrap, double spacing, printer measures and pages.
#include "messenger/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a run of n copies of c for the long-line cases.
std::string Chars(size_t n, char c) {
    return std::string(n, c);
}

// In every result each piece ends with CR LF, and a last line without one gets it. The CR LF
// counts toward the length. So 77 characters plus CR LF (79) stay whole, while 78 plus CR LF (80)
// are split and leave an empty piece. A blank at column 77 or later breaks just after it. A line
// whose only blank comes earlier is left whole, even at 100 characters.
TEST(PrintLayoutTest, WrapTo80Columns) {
    struct Case {
        const char* name;
        std::string text;
        std::string wrapped;
    };
    const Case cases[] = {
        {"short line", "hello\r\n", "hello\r\n"},
        {"last line without its line end", "a\r\nb", "a\r\nb\r\n"},
        {"nothing", "", ""},
        {"79 with its line end stays", Chars(77, 'x'), Chars(77, 'x') + "\r\n"},
        {"100 without blanks: 80 and 22", Chars(100, 'x') + "\r\n",
         Chars(80, 'x') + "\r\n" + Chars(20, 'x') + "\r\n"},
        {"80 with its line end: an empty piece follows", Chars(78, 'x'),
         Chars(78, 'x') + "\r\n\r\n"},
        {"150 without blanks: the rounded count gives an empty third piece", Chars(150, 'x'),
         Chars(80, 'x') + "\r\n" + Chars(70, 'x') + "\r\n\r\n"},
        {"100 with a blank as 77th character breaks after it",
         Chars(76, 'x') + " " + Chars(23, 'y'), Chars(76, 'x') + " \r\n" + Chars(23, 'y') + "\r\n"},
        {"100 with its only blank as 76th character stays whole",
         Chars(75, 'x') + " " + Chars(24, 'y'), Chars(75, 'x') + " " + Chars(24, 'y') + "\r\n"},
        {"words: the first blank at or after 77",
         [] {
             // Twenty "word " make 100 characters, with a blank at every fifth column.
             std::string s;
             for (int i = 0; i < 20; ++i)
                 s += "word ";
             return s;
         }(),
         [] {
             // The first blank at or after column 77 is the one at column 80, so the break falls
             // after 16 words.
             std::string s;
             for (int i = 0; i < 16; ++i)
                 s += "word ";
             s += "\r\n";
             for (int i = 0; i < 4; ++i)
                 s += "word ";
             return s + "\r\n";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wrap(c.text), c.wrapped);
    }
}

// Every line gets an empty line after it, empty lines included, so three lines become six. Empty
// text stays empty.
TEST(PrintLayoutTest, DoubleSpacingPutsAnEmptyLineAfterEachLine) {
    EXPECT_EQ(DoubleSpace("one\r\n\r\ntwo\r\n"), "one\r\n\r\n\r\n\r\ntwo\r\n\r\n");
    EXPECT_EQ(DoubleSpace(""), "");
}

// The sign of the font height is ignored, since -13 and 13 give the same result, and a dpi of 0
// counts as 600. The last two fields are the line step and font height that printing_test reads
// (138 and 153). The page height scales with dpi: 300 dpi gives 3130, half of 6260.
TEST(PrintLayoutTest, MeasuresInPrinterUnits) {
    struct Case {
        const char* name;
        int32_t font_height;
        int dpi;
        PrintMetrics metrics;
    };
    const Case cases[] = {
        {"600 dpi, height 13", -13, 600, {16, 600, 6260, 138, 153}},
        {"a printer that does not tell counts as 600", 13, 0, {16, 600, 6260, 138, 153}},
        {"300 dpi, height 20", -20, 300, {23, 300, 3130, 101, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeasurePrint(c.font_height, c.dpi), c.metrics);
    }
}

TEST(PrintLayoutTest, PagesHoldLinesUntilThePageLimit) {
    const PrintMetrics metrics = MeasurePrint(-13, 600);  // 45 lines: 45 x 138 <= 6260 < 46 x 138
    auto lines = [](int n) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<size_t> page_sizes;
    };
    // A page holds at most 45 lines, so 46 lines give a page of 45 and a page of 1. A text that
    // fills exactly one page makes no empty second page. Text after the last CR LF is dropped, and
    // empty text gives no pages.
    const Case cases[] = {
        {"one line", lines(1), {1}},
        {"a full page and no empty job after it", lines(45), {45}},
        {"one line more starts a second job", lines(46), {45, 1}},
        {"a rest without line end is not printed", lines(2) + "rest", {2}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = PrintPages(c.text, metrics);
        std::vector<size_t> sizes;
        for (const auto& page : pages)
            sizes.push_back(page.size());
        EXPECT_EQ(sizes, c.page_sizes);
    }
    const auto pages = PrintPages(lines(46), metrics);
    EXPECT_EQ(pages[0].front(), "line 1");
    EXPECT_EQ(pages[1].front(), "line 46");
}

}  // namespace
