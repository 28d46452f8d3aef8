// Linked into every Wine suite: a stall the driver's watchdog saw in a program the test drove
// fails that test, naming the program, how long its window went unanswered and the step.
#include <gtest/gtest.h>

#include "tests/driver/driver.h"

namespace {

const bool g_stalls_fail_tests = [] {
    driver::SetStallHandler([](const driver::Stall& stall) {
        ADD_FAILURE() << "watchdog: " << stall.program << ": its window thread went "
                      << stall.waited_ms << " ms without handling its messages (more than "
                      << driver::kStallMs << " ms), after the step: " << stall.step;
    });
    return true;
}();

}  // namespace
