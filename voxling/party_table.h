// The `PartyTable`: up to 100 peers in insertion order, each with its own voice sink, behind
// one lock so that a sink is never destroyed while the receive thread hands it voice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "voxling/peer_address.h"
#include "voxling/voice_sink.h"

namespace voxling {

inline constexpr size_t kPartyLimit = 100;

// A copy of one party's bookkeeping, safe to keep after the lock is gone.
struct PartyInfo {
    PeerAddress address;
    std::string name;
    int64_t last_chat_sequence = 0;
    bool active = false;
    int64_t deadline = 0;  // wall-clock second after which the party is gone; 0 = not watched
};

class PartyTable {
  public:
    using SinkFactory = std::function<std::unique_ptr<VoiceSink>()>;
    explicit PartyTable(SinkFactory make_sink) : make_sink_(std::move(make_sink)) {}

    // False (and nothing changes) when the table is full or already holds the address.
    bool Add(const PeerAddress& address, const std::string& name, bool active = false);
    bool Contains(const PeerAddress& address) const;
    std::optional<PartyInfo> Find(const PeerAddress& address) const;
    std::optional<PartyInfo> At(size_t index) const;
    size_t Count() const;
    bool Empty() const { return Count() == 0; }
    size_t ActiveCount() const;
    bool FirstIsActive() const;
    std::vector<PartyInfo> Snapshot() const;
    std::vector<PeerAddress> ActiveAddresses() const;

    bool MarkActive(const PeerAddress& address);
    bool SetDeadline(const PeerAddress& address, int64_t deadline);
    // Moves the deadline only of a party already watched (voice from it); false for a stranger.
    bool ExtendIfWatched(const PeerAddress& address, int64_t deadline);
    bool SetLastChatSequence(const PeerAddress& address, int64_t sequence);

    // False when no party had the address.
    bool Remove(const PeerAddress& address);
    void RemoveAll();
    // Removes the parties still inactive; their copies, in table order.
    std::vector<PartyInfo> RemoveInactive();
    // Removes the watched parties whose deadline lies before `now`; their copies.
    std::vector<PartyInfo> RemoveExpired(int64_t now);

    // Runs `use` on the party's sink under the lock; false when there is no such party.
    bool WithSink(const PeerAddress& address, const std::function<void(VoiceSink&)>& use);
    void ForEachSink(const std::function<void(VoiceSink&)>& use);
    // The first party's buffered delay; 0 without parties or sink.
    int FirstDelayMs() const;

  private:
    struct Party {
        PartyInfo info;
        std::unique_ptr<VoiceSink> sink;
    };
    // Applies `change` to the party's record under the lock; false when there is none.
    bool Update(const PeerAddress& address, const std::function<void(PartyInfo&)>& change);
    Party* FindLocked(const PeerAddress& address);
    const Party* FindLocked(const PeerAddress& address) const;

    SinkFactory make_sink_;
    mutable std::mutex mutex_;
    std::vector<Party> parties_;
};

}  // namespace voxling
