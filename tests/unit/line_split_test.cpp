// CR LF line splitting and numbered lines.
#include "common/line_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Only a CR LF pair ends a line, so a bare LF or lone CR stays inside its line; a final pair adds
// no empty line, yet data of a single pair still yields one empty line.
TEST(LineSplitTest, SplitCrLfLines) {
    struct Case {
        const char* name;
        std::string data;
        Lines expected;
    } cases[] = {
        {"empty data", "", {}},
        {"final CR LF gives no extra line", "a\r\nb\r\n", {"a", "b"}},
        {"last line without CR LF", "a\r\nb", {"a", "b"}},
        {"blank line in the middle", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"only CR LF", "\r\n", {""}},
        {"bare LF is ordinary", "a\nb\n", {"a\nb\n"}},
        {"lone CR is ordinary", "a\rb\r\n", {"a\rb"}},
        {"CR CR LF", "a\r\r\nb", {"a\r", "b"}},
        {"trailing lone CR", "a\r\nb\r", {"a", "b\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitCrLfLines(c.data), c.expected);
    }
}

// Lines count from 1; 0 and any number past the last line both give "", the same as the blank
// third line, so the result alone cannot tell a missing line from an empty one.
TEST(LineSplitTest, LineAtCountsCrLfPairs) {
    const std::string data = "one\r\ntwo\r\n\r\nfour";
    struct Case {
        int n;
        const char* expected;
    } cases[] = {
        {1, "one"}, {2, "two"}, {3, ""}, {4, "four"}, {5, ""}, {38, ""}, {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LineAt(data, c.n), c.expected);
    }
}

TEST(LineSplitTest, LineAtRestOfFileAfterLastPair) {
    // Exactly n-1 pairs: line n is the rest, including lone CRs and LFs.
    EXPECT_EQ(LineAt("a\r\nb\nc\r", 2), "b\nc\r");
    // A final CR LF: the line after it is empty.
    EXPECT_EQ(LineAt("a\r\n", 2), "");
    EXPECT_EQ(LineAt("", 1), "");
    EXPECT_EQ(LineAt("x", 1), "x");
}

// Join puts CR LF after every line, the last too, so splitting and joining gives back data that
// ended with a pair, while "a\r\nb" would come back with one added.
TEST(LineSplitTest, JoinEndsEveryLine) {
    EXPECT_EQ(JoinCrLfLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinCrLfLines({}), "");
    const std::string data = "x\r\ny\r\n";
    EXPECT_EQ(JoinCrLfLines(SplitCrLfLines(data)), data);
}

}  // namespace
