// The file transfer tool's report queue: reports made on any thread reach the window thread in
// their order, each as the report it was.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/call_queue.h"
#include "fakes/fake_transfer_sink.h"
#include "sendfile/report_queue.h"

namespace {

using Texts = std::vector<std::string>;

TEST(ReportQueueTest, ReportsArriveInOrderOnlyWhenDelivered) {
    std::atomic<int> wakes{0};
    CallQueue calls([&] {
        ++wakes;
        return true;
    });
    FakeTransferSink window;
    ReportQueue queue(calls, window);
    std::thread engine([&] {
        queue.Log("one");
        queue.Status("two");
        queue.ShowRate("3");
        queue.FileReceived("C:\\DOWNLOAD\\a.jpg", ".JPG");
        queue.Log("five");
    });
    engine.join();
    EXPECT_EQ(wakes, 1);

    EXPECT_TRUE(window.logs().empty());
    calls.RunPending();
    EXPECT_EQ(window.logs(), (Texts{"one", "five"}));
    EXPECT_EQ(window.statuses(), Texts{"two"});
    EXPECT_EQ(window.rates(), Texts{"3"});
    ASSERT_EQ(window.received().size(), 1u);
    EXPECT_EQ(window.received()[0].path, "C:\\DOWNLOAD\\a.jpg");
    EXPECT_EQ(window.received()[0].extension, ".JPG");
}

}  // namespace
