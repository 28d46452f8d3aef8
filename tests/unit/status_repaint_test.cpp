// How much of the status line a new text changes.
#include "messenger/status_repaint.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// ChangedLead gives the length of the prefix that ends at the last differing character, so the
// unchanged tail is not repainted. "1:16:43 ..." against "1:16:44 ..." differs last at index 6,
// giving 7; "11:59:59 AM" against "12:00:00 PM" differs last at the A/P, giving 10; identical
// texts give 0. It gives no value, meaning the whole line, when the lengths differ or when either
// text holds a tab, even a tab in the same place.
TEST(StatusRepaintTest, OnlyTheLeadThatChangedIsPaintedAgain) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        std::optional<size_t> lead;
    };
    const Case cases[] = {
        {"the clock's seconds", "1:16:43 AM  |  UDP active", "1:16:44 AM  |  UDP active", 7},
        {"the clock's minute and seconds", "1:16:59 AM  |  idle", "1:17:00 AM  |  idle", 7},
        {"the first character", "1:59:59 PM  |  x", "2:00:00 PM  |  x", 7},
        {"AM to PM", "11:59:59 AM  |  x", "12:00:00 PM  |  x", 10},
        {"a change at the very end", "1:16:43 AM  |  abc", "1:16:43 AM  |  abd", 18},
        {"the same text", "1:16:43 AM  |  x", "1:16:43 AM  |  x", 0},
        {"a longer clock moves the rest", "9:59:59 AM  |  x", "10:00:00 AM  |  x", std::nullopt},
        {"another remembered text", "1:16:43 AM  |  Ready", "1:16:44 AM  |  Saved!", std::nullopt},
        {"a tab in the new text", "1:16:43 AM  |  a b", "1:16:44 AM  |  a\tb", std::nullopt},
        {"a tab in both", "1:16:43 AM\tx", "1:16:44 AM\tx", std::nullopt},
        {"nothing shown before", "", "1:16:44 AM  |  x", std::nullopt},
        {"both empty", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangedLead(c.before, c.after), c.lead);
    }
}

}  // namespace
