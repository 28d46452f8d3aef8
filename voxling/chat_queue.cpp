// The chat queue's sends, acknowledgements and the last line shown.
#include "voxling/chat_queue.h"

#include "voxling/datagram.h"

namespace voxling {

// Keeps a bounded queue of outgoing chat lines, hands its head out for up to kChatSends sends, and
// drops the head early when an acknowledgement confirms it. Every method holds the one mutex, so
// calls from different threads see one consistent queue.
bool ChatQueue::Push(const std::string& line, const PeerAddress& target, bool& was_empty) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kChatQueueLimit)
        return false;
    was_empty = entries_.empty();
    // The send count restarts only when this line becomes the head; later lines get theirs when
    // the head is dropped.
    if (was_empty)
        sends_left_ = kChatSends;
    entries_.push_back({line.substr(0, kChatLineField), next_sequence_++, target});
    return true;
}

std::optional<ChatQueue::Entry> ChatQueue::NextSend() {
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        return std::nullopt;
    Entry head = entries_.front();
    // With kChatSends 5, the fifth call still returns the head but also removes it.
    if (--sends_left_ == 0) {
        entries_.pop_front();
        sends_left_ = kChatSends;
    }
    return head;
}

bool ChatQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

bool ChatQueue::Acknowledge(int64_t sequence, const std::string& line) {
    std::lock_guard lock(mutex_);
    if (sequence == last_acknowledged_)
        return false;
    last_acknowledged_ = sequence;
    if (!entries_.empty()) {
        const Entry& head = entries_.front();
        // Without a sequence (-1), the line text must match the head's.
        if (sequence == head.sequence || (sequence == -1 && line == head.line)) {
            entries_.pop_front();
            sends_left_ = kChatSends;
        }
    }
    return true;
}

bool ChatQueue::IsNewText(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return line != last_shown_;
}

void ChatQueue::Shown(const std::string& line) {
    std::lock_guard lock(mutex_);
    last_shown_ = line.substr(0, kChatLineField);
}

}  // namespace voxling
