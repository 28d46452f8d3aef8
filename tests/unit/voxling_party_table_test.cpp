// The party table: limit, unique addresses, order, activity, deadlines and sink hand-off.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "voxling/party_table.h"

namespace {

using namespace voxling;

PeerAddress Local(uint16_t port) {
    return *PeerAddress::FromDotted("127.0.0.1", port);
}

// Counts what reaches it and how many sinks are alive.
class CountingSink : public VoiceSink {
  public:
    // Construction raises the shared counter and destruction lowers it, so the counter always
    // equals the number of sinks still in existence.
    explicit CountingSink(std::atomic<int>& alive) : alive_(alive) { ++alive_; }
    ~CountingSink() override { --alive_; }
    void PlayPacket(uint8_t, std::string_view frames) override { bytes += frames.size(); }
    void StartPlaying() override { ++starts; }
    int DelayMs() const override { return 0; }
    size_t bytes = 0;
    int starts = 0;

  private:
    std::atomic<int>& alive_;
};

class VoxlingPartyTableTest : public ::testing::Test {
  protected:
    std::atomic<int> alive{0};
    // Every table in these tests builds its sinks through this factory, so the alive counter
    // tracks the sinks that the table holds.
    PartyTable table{[this] { return std::make_unique<CountingSink>(alive); }};
};

TEST_F(VoxlingPartyTableTest, HoldsAHundredDistinctAddressesInOrder) {
    // Ports 1 to 101 give 101 distinct addresses, one more than the limit; the last add is
    // refused, so the count is 100 and port 101 is absent.
    for (uint16_t port = 1; port <= 101; ++port)
        table.Add(Local(port), "p" + std::to_string(port));
    EXPECT_EQ(table.Count(), 100u);
    EXPECT_FALSE(table.Contains(Local(101)));
    // A duplicate address is refused and the first entry's name stays.
    EXPECT_FALSE(table.Add(Local(5), "again"));
    EXPECT_EQ(table.Find(Local(5))->name, "p5");

    EXPECT_TRUE(table.Remove(Local(2)));
    // Port 2 sat at index 1; after its removal, port 3 moves down into that slot.
    EXPECT_EQ(table.At(1)->address, Local(3));  // the gap closes, order kept
    // There are 100 sinks before the removal, and removing one party destroys its sink.
    EXPECT_EQ(alive.load(), 99);
    table.RemoveAll();
    EXPECT_EQ(alive.load(), 0);
}

TEST_F(VoxlingPartyTableTest, AddressesMatchOnIpAndPort) {
    table.Add(Local(7), "a");
    EXPECT_FALSE(table.Contains(*PeerAddress::FromDotted("127.0.0.2", 7)));
    EXPECT_FALSE(table.Contains(Local(8)));
    EXPECT_TRUE(table.Contains(Local(7)));
}

TEST_F(VoxlingPartyTableTest, ActivityAndInactiveRemoval) {
    table.Add(Local(1), "a");
    // Passing true makes the party active at once, since port 2 is reported active without any
    // MarkActive call.
    table.Add(Local(2), "b", true);
    table.Add(Local(3), "c");
    table.MarkActive(Local(3));
    EXPECT_FALSE(table.FirstIsActive());
    EXPECT_EQ(table.ActiveAddresses(), (std::vector<PeerAddress>{Local(2), Local(3)}));
    // Only "a" was never active; the removed entry comes back as a value, so its name can still be
    // read.
    const auto removed = table.RemoveInactive();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].name, "a");
    EXPECT_TRUE(table.FirstIsActive());
}

TEST_F(VoxlingPartyTableTest, OnlyWatchedPartiesExpire) {
    table.Add(Local(1), "never watched");
    table.Add(Local(2), "watched");
    table.Add(Local(3), "fresh");
    // The call returns true for a party that is present, but a deadline of 0 means unwatched, and
    // that is left unchanged.
    EXPECT_TRUE(table.ExtendIfWatched(Local(2), 99));  // not yet watched: stays 0
    EXPECT_EQ(table.Find(Local(2))->deadline, 0);
    table.SetDeadline(Local(2), 100);
    table.SetDeadline(Local(3), 115);
    // Port 3 is watched with 115, so the extension moves it to 120.
    table.ExtendIfWatched(Local(3), 120);

    EXPECT_TRUE(table.RemoveExpired(100).empty());  // the deadline second itself still counts
    // At 101 only the deadline of 100 has passed; the deadline of 0 is never checked, and 120 is
    // still ahead.
    const auto gone = table.RemoveExpired(101);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].name, "watched");
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.Find(Local(3))->deadline, 120);
}

TEST_F(VoxlingPartyTableTest, SinkHandOffRacesRemovalSafely) {
    table.Add(Local(1), "a", true);
    std::atomic<bool> stop{false};
    // This thread keeps sending packets into the sink while the main thread removes and re-adds
    // the same party; the test must finish with exactly one live sink.
    std::thread feeder([&] {
        for (int i = 0; i < 2000 && !stop; ++i)
            table.WithSink(Local(1), [](VoiceSink& sink) { sink.PlayPacket(0, "frame"); });
    });
    for (int i = 0; i < 200; ++i) {
        table.Remove(Local(1));
        table.Add(Local(1), "a", true);
    }
    stop = true;
    feeder.join();
    EXPECT_EQ(alive.load(), 1);
    // An absent address gives false.
    EXPECT_FALSE(table.WithSink(Local(2), [](VoiceSink&) {}));
}

}  // namespace
