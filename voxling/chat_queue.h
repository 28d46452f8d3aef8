// `ChatQueue`: chat lines waiting for acknowledgement, each sent up to five times, and the
// bookkeeping that shows every line once however often it is repeated.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "voxling/peer_address.h"

namespace voxling {

inline constexpr size_t kChatQueueLimit = 5;
inline constexpr int kChatSends = 5;
inline constexpr uint32_t kChatRetryMs = 500;
inline constexpr size_t kChatDisplayLimit = 548;

class ChatQueue {
  public:
    struct Entry {
        std::string line;
        uint32_t sequence = 0;
        PeerAddress target;  // zero port: every active party
    };

    // False when five lines already wait. `was_empty` tells the caller to start the sender.
    bool Push(const std::string& line, const PeerAddress& target, bool& was_empty);
    // The head to send now; counts the send and drops the head after its fifth.
    std::optional<Entry> NextSend();
    bool Empty() const;

    // An acknowledgement arrived: false when it is a repeat of the last one (nothing to show).
    // Drops the head it confirms. `sequence` -1 means the peer sent none.
    bool Acknowledge(int64_t sequence, const std::string& line);
    // True (and remembered) when `line` is new; false when it equals the last line shown.
    bool IsNewText(const std::string& line) const;
    void Shown(const std::string& line);

  private:
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    int sends_left_ = kChatSends;
    uint32_t next_sequence_ = 1;
    int64_t last_acknowledged_ = 0;
    std::string last_shown_;
};

}  // namespace voxling
