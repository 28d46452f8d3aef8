// `Notification`s the engine hands to the window, and the sink interface the window implements.
#pragma once

namespace voxling {

enum class Notification : int {
    kIncomingCall = 1,
    kIncomingConnected = 2,
    kIncomingFailed = 3,
    kCallerGaveUp = 4,
    kRemoteAlerted = 5,
    kCallConnected = 6,
    kCallRefused = 7,
    kRemoteCodecUnsupported = 8,
    kRemoteCannotDecode = 9,
    kRemoteBusy = 10,
    kNoAnswer = 11,
    kNotActive = 12,
    kPartyClosed = 13,
    kPartyUnreachable = 14,
    kChatLine = 15,
    kPartiesChanged = 16,
    kNewLogEntry = 17,
    kShortMessageRejected = 18,
    kShortMessageDelivered = 19,
    kRegistrationResult = 20,
};

// True for the notifications whose raising thread waits until the window has handled them.
constexpr bool IsSynchronous(Notification n) {
    const int v = static_cast<int>(n);
    return v == 2 || v == 3 || (v >= 5 && v <= 12) || v == 18 || v == 19;
}

class NotificationSink {
  public:
    virtual ~NotificationSink() = default;
    // Called on an engine thread. For a synchronous notification (IsSynchronous) return only
    // once the window has handled it, message box included; for the others return at once
    // (post it). The engine may be called back from here, but never `Stop`.
    virtual void Notify(Notification notification, int argument) = 0;
};

}  // namespace voxling
