// The Alt combinations of the main window.
#include "messenger/alt_keys.h"

#include <gtest/gtest.h>

namespace {

// Each case types one character and expects AltCombination's command. G and K map the same with or
// without Shift. Only a carriage return counts as Enter; a line feed maps to no command.
TEST(AltKeysTest, MapsTheThreeCombinationsWithOrWithoutShift) {
    struct Case {
        const char* name;
        char typed;
        AltCommand command;
    };
    const Case cases[] = {
        {"Alt+G", 'g', AltCommand::kPopulateButton},
        {"Alt+Shift+G", 'G', AltCommand::kPopulateButton},
        {"Alt+K", 'k', AltCommand::kQuickDelete},
        {"Alt+Shift+K", 'K', AltCommand::kQuickDelete},
        {"Alt+Enter", '\r', AltCommand::kLineBreak},
        {"Alt+Q", 'q', AltCommand::kNone},
        {"Alt+1", '1', AltCommand::kNone},
        {"Alt+line feed", '\n', AltCommand::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE adds the case name to any failure, so a failing row can be told apart.
        EXPECT_EQ(AltCombination(c.typed), c.command);
    }
}

}  // namespace
