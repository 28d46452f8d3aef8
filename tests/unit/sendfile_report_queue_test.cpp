// The file transfer tool's report queue: reports made on any thread reach the window thread in
// their order, with one wake per batch.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_transfer_sink.h"
#include "sendfile/report_queue.h"

namespace {

using Texts = std::vector<std::string>;

TEST(ReportQueueTest, ReportsArriveInOrderOnlyWhenDelivered) {
    std::atomic<int> wakes{0};
    ReportQueue queue([&] { ++wakes; });
    std::thread engine([&] {
        queue.Log("one");
        queue.Status("two");
        queue.ShowRate("3");
        queue.FileReceived("C:\\DOWNLOAD\\a.jpg", ".JPG");
        queue.Log("five");
    });
    engine.join();
    EXPECT_EQ(wakes, 1);

    FakeTransferSink window;
    EXPECT_TRUE(window.logs().empty());
    queue.Deliver(window);
    EXPECT_EQ(window.logs(), (Texts{"one", "five"}));
    EXPECT_EQ(window.statuses(), Texts{"two"});
    EXPECT_EQ(window.rates(), Texts{"3"});
    ASSERT_EQ(window.received().size(), 1u);
    EXPECT_EQ(window.received()[0].path, "C:\\DOWNLOAD\\a.jpg");
    EXPECT_EQ(window.received()[0].extension, ".JPG");

    // Once delivered, the next report wakes the window again.
    queue.Log("six");
    EXPECT_EQ(wakes, 2);
}

// A window that, like a modal box's message loop, delivers again from inside a delivery.
class NestingWindow final : public TransferSink {
  public:
    explicit NestingWindow(ReportQueue& queue) : queue_(queue) {}
    void Log(const std::string& text) override { order.push_back(text); }
    void Status(const std::string&) override {}
    void ShowRate(const std::string&) override {}
    void FileReceived(const std::string& path, const std::string&) override {
        order.push_back("box for " + path);
        queue_.Deliver(*this);
    }
    Texts order;

  private:
    ReportQueue& queue_;
};

TEST(ReportQueueTest, DeliveryFromInsideADeliveryKeepsTheOrder) {
    ReportQueue queue([] {});
    queue.Log("before");
    queue.FileReceived("x.jpg", ".JPG");
    queue.Log("after");
    NestingWindow window(queue);
    queue.Deliver(window);
    EXPECT_EQ(window.order, (Texts{"before", "box for x.jpg", "after"}));
}

}  // namespace
