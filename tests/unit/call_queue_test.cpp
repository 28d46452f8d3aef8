// The queue that hands calls to a window's thread: order across threads, one wake per batch,
// and the order kept when a call runs the queue again from inside (a modal box's loop).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/call_queue.h"

namespace {

using Texts = std::vector<std::string>;

TEST(CallQueueTest, CallsFromTwoThreadsRunInPostOrderWithOneWakePerBatch) {
    int wakes = 0;
    CallQueue calls([&] {
        ++wakes;
        return true;
    });
    Texts ran;
    std::thread first([&] { calls.Post([&] { ran.push_back("first"); }); });
    first.join();
    std::thread second([&] { calls.Post([&] { ran.push_back("second"); }); });
    second.join();
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(ran.empty());

    calls.RunPending();
    EXPECT_EQ(ran, (Texts{"first", "second"}));
    // Once a run has begun, the next call wakes the thread again.
    calls.Post([&] { ran.push_back("third"); });
    EXPECT_EQ(wakes, 2);
    calls.RunPending();
    EXPECT_EQ(ran.back(), "third");
}

TEST(CallQueueTest, ARunFromInsideACallKeepsTheOrder) {
    CallQueue calls([] { return true; });
    Texts ran;
    calls.Post([&] { ran.push_back("before"); });
    calls.Post([&] {
        ran.push_back("box");
        // The box's own message loop runs the queue while the box is up.
        calls.RunPending();
        ran.push_back("box closed");
    });
    calls.Post([&] { ran.push_back("after"); });
    calls.RunPending();
    EXPECT_EQ(ran, (Texts{"before", "box", "after", "box closed"}));
}

TEST(CallQueueTest, AWakeThatFailedIsAskedForAgain) {
    std::vector<bool> answers{false, true};
    size_t asked = 0;
    CallQueue calls([&] { return answers[asked++]; });
    int ran = 0;
    calls.Post([&] { ++ran; });
    calls.Post([&] { ++ran; });
    EXPECT_EQ(asked, 2u);
    calls.Post([&] { ++ran; });
    EXPECT_EQ(asked, 2u);
    calls.RunPending();
    EXPECT_EQ(ran, 3);
}

TEST(CallQueueTest, CallsWaitForAWakeAndAPostedCallMayPostAgain) {
    CallQueue calls;
    Texts ran;
    calls.Post([&] { ran.push_back("early"); });
    int wakes = 0;
    calls.SetWake([&] {
        ++wakes;
        return true;
    });
    calls.Post([&] {
        ran.push_back("again");
        calls.Post([&] { ran.push_back("from a call"); });
    });
    EXPECT_EQ(wakes, 1);
    calls.RunPending();
    EXPECT_EQ(ran, (Texts{"early", "again", "from a call"}));
}

}  // namespace
