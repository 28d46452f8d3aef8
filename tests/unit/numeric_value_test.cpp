// The numeric value of a settings line.
#include "common/numeric_value.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each row gives a settings line and the int NumericInt must return. The rows show which input is
// accepted. Spaces before the number are skipped, but a tab is not. Next comes an optional sign,
// then digits with at most one point, then an optional exponent. Anything after that, even a space
// or CR, gives 0. A fraction is rounded half to even, so "2.5" gives 2 and "3.5" gives 4. Values
// out of range are held at INT32_MIN or INT32_MAX.
TEST(NumericValueTest, Table) {
    struct Case {
        const char* name;
        const char* line;
        int32_t expected;
    } cases[] = {
        {"plain", "54538", 54538},
        {"negative", "-16", -16},
        {"plus sign", "+7", 7},
        {"leading spaces skipped", "   700", 700},
        {"trailing space gives 0", "54538 ", 0},
        {"leading tab gives 0", "\t5", 0},
        {"empty", "", 0},
        {"only spaces", "   ", 0},
        {"letters", "abc", 0},
        {"digits then letter", "12a", 0},
        {"two points", "1.2.3", 0},
        {"point", "2.4", 2},
        {"round up", "2.6", 3},
        {"negative round", "-2.6", -3},
        {"half to even down", "2.5", 2},
        {"half to even up", "3.5", 4},
        {"leading point", ".9", 1},
        {"trailing point", "5.", 5},
        {"exponent", "1E3", 1000},
        {"small e with sign", "25e-1", 2},
        {"exponent plus", "1.5e+2", 150},
        {"exponent without digits", "1e", 0},
        {"exponent sign only", "1e+", 0},
        {"exponent alone", "e5", 0},
        {"sign alone", "-", 0},
        {"point alone", ".", 0},
        {"two signs", "+-1", 0},
        {"inner space", "1 2", 0},
        {"CR inside", "12\r", 0},
        {"leading zeros", "007", 7},
        {"too large held at max", "99999999999", INT32_MAX},
        {"too small held at min", "-99999999999", INT32_MIN},
        {"huge exponent", "1e999", INT32_MAX},
        {"colour", "14547707", 14547707},
    };
    for (const auto& c : cases) {
        // The case name goes with any failure in this loop, so the failing row can be told apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumericInt(c.line), c.expected);
    }
}

// NumericValue parses the same forms but keeps the fraction that NumericInt rounds away.
TEST(NumericValueTest, KeepsFraction) {
    EXPECT_DOUBLE_EQ(NumericValue(" -0.25"), -0.25);
    EXPECT_DOUBLE_EQ(NumericValue("1.5e1"), 15.0);
}

}  // namespace
