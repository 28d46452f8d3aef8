// The call set-up record: its 13 states, the peer being set up, and the status line.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "voxling/peer_address.h"

namespace voxling {

enum class CallState : int {
    kIdle = 0,
    kIncomingCall = 1,
    kIncomingAccepted = 2,
    kIncomingDone = 3,
    kWaitingRemote = 4,
    kPartyAlerted = 5,
    kCallAccepted = 6,
    kCallAborted = 7,
    kCallRefused = 8,
    kNoCodecLocal = 9,
    kNoCodecRemote = 10,
    kRemoteBusy = 11,
    kUnableToAccept = 12,
};

// The fixed status text of a state; "Invalid state" for a value outside 0-12. States 0, 4 and 5
// have richer lines (StatusLine) when there is more to say.
std::string StateText(int state);

// What the status line needs to know besides the state.
struct StatusFacts {
    int state = 0;
    PeerAddress peer;           // the set-up peer
    std::string peer_identity;  // the set-up peer's identity
    bool has_party = false;     // the PartyTable is not empty
    std::string first_name;     // the first party's name
    PeerAddress first_address;  // the first party's address
    int first_delay_ms = 0;     // the first party's Player delay
};
std::string StatusLine(const StatusFacts& facts);

// The record shared by the window thread, the receive thread and the call and accept threads.
// The state and flags are polled by the threads in 10 ms steps, so they are atomics; the texts
// and the peer address change together and sit under their own lock.
class CallSetup {
  public:
    CallState State() const { return state_.load(); }
    void SetState(CallState state) { state_.store(state); }
    // Moves to `to` only when the state is still `from`; false when another thread got there.
    bool Transition(CallState from, CallState to) {
        return state_.compare_exchange_strong(from, to);
    }
    bool InProgress() const { return State() != CallState::kIdle; }

    std::atomic<bool> cannot_decode{false};
    std::atomic<bool> fallback_request{false};

    struct Peer {
        PeerAddress address;
        std::string identity;      // at most 99 characters
        std::string callee_name;   // the dialled name before an "@"
        std::string refused_with;  // the message of a Refuse, at most 299 characters
    };
    Peer GetPeer() const {
        std::lock_guard lock(mutex_);
        return peer_;
    }
    void SetPeer(const Peer& peer) {
        std::lock_guard lock(mutex_);
        peer_ = peer;
    }
    void SetPeerIdentity(const std::string& identity) {
        std::lock_guard lock(mutex_);
        peer_.identity = identity;
    }
    void SetRefusedWith(const std::string& message) {
        std::lock_guard lock(mutex_);
        peer_.refused_with = message;
    }
    bool IsPeer(const PeerAddress& address) const {
        std::lock_guard lock(mutex_);
        return peer_.address == address;
    }

  private:
    std::atomic<CallState> state_{CallState::kIdle};
    mutable std::mutex mutex_;
    Peer peer_;
};

}  // namespace voxling
