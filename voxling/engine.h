// The `Engine`: one UDP socket, the call set-up state machine, the party table and the threads
// that receive, keep parties alive, place and accept calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/net.h"
#include "voxling/call_setup.h"
#include "voxling/chat_queue.h"
#include "voxling/datagram.h"
#include "voxling/notification.h"
#include "voxling/party_table.h"
#include "voxling/recorder.h"
#include "voxling/traffic_meter.h"

namespace voxling {

enum class AnswerMode : int { kAsk = 0, kRefuse = 1, kAccept = 2, kIgnore = 3 };

inline constexpr int64_t kPartyTimeoutSeconds = 15;
inline constexpr int64_t kKeepAliveSpacingSeconds = 2;
inline constexpr int kCallSends = 5;
inline constexpr uint32_t kCallRetryMs = 1000;
inline constexpr int kAcceptResends = 5;
inline constexpr uint32_t kAcceptRetryMs = 500;
inline constexpr uint32_t kPollStepMs = 10;
inline constexpr uint32_t kReceiveWaitMs = 1000;
inline constexpr int kAutoHangupOff = -10000;
inline constexpr int kVoiceAnswerLevel = -2000;
inline constexpr int kVoiceAnswerFrames = 10;
inline constexpr int kAutoHangupQuietFrames = 15;
inline constexpr int kInputBufferingMs = 500;
inline constexpr int64_t kRegisterSpacingSeconds = 60;
inline constexpr uint32_t kLookupWaitMs = 2000;
inline constexpr int kLookupNotFound = 0xFFFF;
inline constexpr int kReceiveBufferBytes = 128000;
// The RegistrationResult argument when the server's host reported its port unreachable.
inline constexpr int kServerUnreachable = -1;

struct EngineSettings {
    std::string identity;  // at most 99 characters
    uint16_t port = kVoicePort;
    AnswerMode answer_mode = AnswerMode::kAsk;
    uint8_t codec_byte = 0;
    std::string refuse_text;   // the Off text; empty = calls are not refused by it
    std::string password;      // the directory server's, at most 99 characters
    bool generate_log = true;  // "GenerateLog": Voxling.log, and taking short messages
    int frames_per_packet = 4;
    int auto_hangup_threshold = kAutoHangupOff;  // hundredths of a dB
};

// What lives outside the engine. The clock gives the tick counter and wall-clock seconds.
struct EngineServices {
    Clock* clock = nullptr;
    NotificationSink* sink = nullptr;
    // True when this side can decode the codec a CodecByte names.
    std::function<bool(uint8_t codec_byte)> codec_available;
    // A new party's voice sink; may give null (voice from that party is then dropped).
    PartyTable::SinkFactory make_sink;
    // The microphone; without one the engine sends no voice.
    Recorder* recorder = nullptr;
    // The folder of Voxling.log (ending in a separator), normally the program's own.
    std::string log_folder;
};

class Engine {
  public:
    explicit Engine(EngineServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Binds the socket and starts the receive and send threads; false when the port is taken.
    bool Start(const EngineSettings& settings);
    // Closes the socket, waits for every thread and removes all parties.
    void Stop();
    // Takes new settings while running: identity, answer mode, Off text, password and log at
    // once; the codec and packet size at once when no call is in progress, else when it has
    // ended (the call keeps what it began with). The port stays the socket's until Start.
    void ApplySettings(const EngineSettings& settings);
    // The settings in force.
    EngineSettings Current() const;

    // 0 = call started; -1 = the address cannot be resolved; -2 = a set-up is in progress.
    int Dial(const std::string& typed);
    // Acts only while a call is ringing here (state 1).
    void Answer(bool accept);
    // Ends the call with `address`, or with every party when it is zero; cancels an outgoing
    // set-up instead while one is in progress.
    void Hangup(const PeerAddress& address, uint8_t reason);

    // Queues a chat line for `target` (zero: every active party); -1 when five lines wait.
    int SendChat(const PeerAddress& target, const std::string& line);
    // The display line the last ChatLine notification announced.
    std::string LastChatLine() const;

    // Tells every party about all the others, so that they connect to each other directly.
    void SendConferenceLists();

    // 0 = sending; -1 = the address cannot be resolved; -4 = a short message is still going.
    int SendShortMessage(const std::string& typed, const std::string& message);

    std::string StatusText() const;
    CallState State() const { return setup_.State(); }
    int TrafficRate(bool sending) const { return sending ? sent_.Rate() : received_.Rate(); }
    PartyTable& Parties() { return parties_; }
    CallSetup::Peer SetupPeer() const { return setup_.GetPeer(); }
    // The party last closed or unreachable, for the window's message.
    PartyInfo ClosedParty() const;
    uint16_t Port() const { return socket_.BoundPort(); }
    void SetSpeakerMuted(bool muted) { speaker_muted_ = muted; }
    void SetMicrophoneMuted(bool muted) { microphone_muted_ = muted; }
    // Set while voice frames are going out, for the window's TX light.
    bool Transmitting() const { return transmitting_; }
    // Set when the peer asked us to send CodecByte 0 because it cannot decode ours.
    bool FallbackRequested() const { return setup_.fallback_request; }

    // A host name or dotted address with an optional ":port" (11676 when absent), without the
    // directory server. A text starting with a digit must be a dotted address other than 0.0.0.0.
    static std::optional<PeerAddress> ParseAddress(const std::string& text);
    // The directory server first (when one is set, waiting up to 2 s for its answer), then
    // ParseAddress. "Name <address>" dials the address.
    std::optional<PeerAddress> ResolveAddress(const std::string& text);
    // Sets or (empty text) clears the directory server; false when the text does not resolve.
    bool SetServer(const std::string& text);
    // Makes the next Register leave at once (after the settings change).
    void RegisterNow() { last_register_ = 0; }

  private:
    void ReceiveLoop();
    void SendLoop();
    void CallThread();
    void AcceptThread();
    void Dispatch(const std::string& datagram, const PeerAddress& from);
    void OnCall(const std::string& datagram, const PeerAddress& from);
    void OnCallReply(const std::string& datagram, const PeerAddress& from);
    void OnHangup(const std::string& datagram, const PeerAddress& from);
    void OnVoice(const std::string& datagram, const PeerAddress& from);
    // `from`'s host answered an earlier datagram with "port unreachable".
    void OnPortUnreachable(const PeerAddress& from);
    void OnServerUnreachable();
    void RefuseCaller(const PeerAddress& to);
    void AcceptCall();
    void AddParty(const PeerAddress& address, const std::string& name, bool active);
    void RemoveParty(const PeerAddress& address);
    void RemoveAllParties();
    void CloseParty(const PartyInfo& party, Notification notification, int reason);

    // Sending: to one address, or to every active party when the port is 0.
    bool SendTo(const PeerAddress& to, std::string_view datagram);
    void SendToAll(std::string_view datagram);
    bool WaitWhile(CallState state, uint32_t ms);
    int64_t WallSeconds() const;
    void Raise(Notification n, int argument = 0) { services_.sink->Notify(n, argument); }
    void StartThread(void (Engine::*body)());

    // A call set up or parties present.
    bool InCall() const;
    // Puts codec and packet size that ApplySettings held back in force once no call is left.
    void TakePendingCallTerms();

    EngineServices services_;
    mutable std::mutex settings_mutex_;
    EngineSettings settings_;
    struct CallTerms {
        uint8_t codec_byte;
        int frames_per_packet;
    };
    std::optional<CallTerms> pending_call_terms_;
    net::UdpSocket socket_;
    std::atomic<bool> running_{false};
    std::thread receive_thread_;
    std::thread send_thread_;
    std::mutex threads_mutex_;
    std::vector<std::thread> helper_threads_;  // call and accept threads, joined at Stop

    CallSetup setup_;
    PartyTable parties_;
    std::atomic<bool> speaker_muted_{false};
    std::atomic<bool> microphone_muted_{false};
    std::atomic<bool> transmitting_{false};
    bool CaptureWanted() const;
    void PeriodicDuties();
    void SendVoice();
    void ChatThread();
    void OnChat(const std::string& datagram, const PeerAddress& from);
    ChatQueue chat_;
    mutable std::mutex chat_line_mutex_;
    std::string chat_line_;
    void JoinThread();
    void OnConferenceList(const std::string& datagram, const PeerAddress& from);
    void OnConferenceJoin(const std::string& datagram, const PeerAddress& from);
    std::mutex conference_mutex_;
    std::string conference_list_;  // the last ConferenceList received, while joining
    void ShortMessageThread();
    void OnShortMessage(const std::string& datagram, const PeerAddress& from);
    void OnShortMessageReply(const std::string& datagram, const PeerAddress& from);
    void WriteLog(const std::string& event);
    enum ShortMessageStatus : int {
        kSmIdle = 0,
        kSmWaiting = 1,
        kSmUnreachable = 2,
        kSmRejected = 3,
        kSmDelivered = 4
    };
    std::atomic<int> short_message_status_{kSmIdle};
    std::mutex short_message_mutex_;
    PeerAddress short_message_target_;
    std::string short_message_;
    bool OnServerDatagram(const std::string& datagram);
    std::optional<PeerAddress> Server() const;
    void SendToServer(std::string_view datagram);
    mutable std::mutex directory_mutex_;
    PeerAddress server_;  // zero = no server
    std::string pending_lookup_;
    PeerAddress lookup_answer_;
    std::atomic<int> lookup_status_{0};  // 0 waiting, 1 found, kLookupNotFound
    std::atomic<int64_t> last_register_{0};
    std::array<uint8_t, 4> local_ip_{};
    int voice_answer_count_ = 0;  // send thread only
    int quiet_count_ = 0;         // send thread only
    TrafficMeter sent_;
    TrafficMeter received_;
    std::atomic<int64_t> last_keep_alive_{0};
    mutable std::mutex closed_mutex_;
    PartyInfo closed_party_;
};

}  // namespace voxling
