// The engine's threads and its call set-up state machine.
#include "voxling/engine.h"

#include <chrono>

#include "common/files.h"
#include "common/text.h"
#include "common/udp_receive.h"
#include "common/udp_send_to.h"
#include "voxling/codec_byte.h"
#include "voxling/printf_text.h"
#include "voxling/texts.h"

namespace voxling {
namespace {

// Runs a UDP voice engine. Start binds the socket and starts a send thread and a receive thread,
// and other work runs on helper threads that Stop joins: placing and accepting calls, chat,
// conference joins and short messages. The receive loop sends each datagram on one of four paths:
// directory replies from the server, port-unreachable reports, control datagrams whose first byte
// is 0x80 or more, and voice for the party sinks. Call set-up is a state machine in setup_;
// Transition moves it only from an expected state, so when threads race, whichever moves the state
// first wins. The send loop does periodic duties (registering, keep-alives), and captures and
// sends voice while a party is active or a set-up watches the input level.
void Pause(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

constexpr int kWritableSteps = 100;  // a full send buffer holds a sender back at most a second

}  // namespace

// Fills in a system clock when none is given, and a codec check that accepts codec bytes whose
// CodecIndex is at most 2. parties_ takes the sink factory from the moved-in services_, so
// services_ must stay declared before parties_.
Engine::Engine(EngineServices services)
    : services_(std::move(services)), parties_(services_.make_sink) {
    if (!services_.clock)
        services_.clock = &SystemClock();
    if (!services_.codec_available)
        services_.codec_available = [](uint8_t codec_byte) { return CodecIndex(codec_byte) <= 2; };
}

// Stop returns at once when the engine is not running, so destroying a stopped engine does nothing
// more.
Engine::~Engine() {
    Stop();
}

// Returns false when already running or when the socket cannot be opened and bound. The settings
// are replaced and pending call terms dropped before the socket is tried, so a failed Start still
// leaves the new settings in place.
bool Engine::Start(const EngineSettings& settings) {
    if (running_)
        return false;
    {
        std::lock_guard lock(settings_mutex_);
        settings_ = settings;
        pending_call_terms_.reset();
    }
    // local_ip_ goes into every Register datagram; when the local address does not parse, the
    // earlier value is kept.
    if (const auto local = PeerAddress::FromDotted(net::LocalAddress(), 0))
        local_ip_ = local->ip;
    if (!socket_.Open() || !socket_.Bind(settings.port)) {
        socket_.Close();
        return false;
    }
    // Neither is needed to work: a smaller buffer only loses more of a burst, and without the
    // reports a vanished peer is found by its deadline instead.
    socket_.SetReceiveBuffer(kReceiveBufferBytes);
    ReportUnreachablePorts(socket_);
    // running_ must be true before the threads start, or their loops would see false and return at
    // once.
    running_ = true;
    send_thread_ = std::thread(&Engine::SendLoop, this);
    receive_thread_ = std::thread(&Engine::ReceiveLoop, this);
    return true;
}

// The exchange lets only the first of several calls go on. The two main threads are joined first,
// then the helpers, which all poll running_. The socket is closed only after every thread has been
// joined, so no thread still sends or reads on it.
void Engine::Stop() {
    if (!running_.exchange(false))
        return;
    if (receive_thread_.joinable())
        receive_thread_.join();
    if (send_thread_.joinable())
        send_thread_.join();
    // The helpers are swapped out under the lock so that the joins below run without holding
    // threads_mutex_.
    std::vector<std::thread> helpers;
    {
        std::lock_guard lock(threads_mutex_);
        helpers.swap(helper_threads_);
    }
    for (std::thread& t : helpers)
        t.join();
    socket_.Close();
    // Raises kPartiesChanged only if any party was left.
    RemoveAllParties();
    setup_.SetState(CallState::kIdle);
}

EngineSettings Engine::Current() const {
    std::lock_guard lock(settings_mutex_);
    return settings_;
}

// True during any set-up state other than idle, and while any party exists, even one not yet
// active.
bool Engine::InCall() const {
    return setup_.State() != CallState::kIdle || !parties_.Empty();
}

// The port is kept because the socket stays bound to it. During a call a new codec or packet size
// is parked rather than applied, and other fields apply at once. Example: in a call with codec A
// and 2 frames, applying codec B with 2 frames keeps A and 2 in settings_ and parks {B, 2} until
// TakePendingCallTerms finds no call. Terms parked earlier are dropped first, so only the latest
// change waits.
void Engine::ApplySettings(const EngineSettings& settings) {
    std::lock_guard lock(settings_mutex_);
    const EngineSettings before = settings_;
    settings_ = settings;
    settings_.port = before.port;  // the socket's, until the next Start
    pending_call_terms_.reset();
    if (InCall() && (settings.codec_byte != before.codec_byte ||
                     settings.frames_per_packet != before.frames_per_packet)) {
        settings_.codec_byte = before.codec_byte;
        settings_.frames_per_packet = before.frames_per_packet;
        pending_call_terms_ = CallTerms{settings.codec_byte, settings.frames_per_packet};
    }
}

// Called on every periodic round; the parked terms take effect once no set-up and no party remain.
void Engine::TakePendingCallTerms() {
    std::lock_guard lock(settings_mutex_);
    if (!pending_call_terms_ || InCall())
        return;
    settings_.codec_byte = pending_call_terms_->codec_byte;
    settings_.frames_per_packet = pending_call_terms_->frames_per_packet;
    pending_call_terms_.reset();
}

// Each helper is kept so that Stop can join it; finished threads stay in the list until then.
void Engine::StartThread(void (Engine::*body)()) {
    std::lock_guard lock(threads_mutex_);
    helper_threads_.emplace_back(body, this);
}

// Truncates to whole seconds: 12999 ms gives 12.
int64_t Engine::WallSeconds() const {
    return static_cast<int64_t>(services_.clock->NowMs() / 1000);
}

std::optional<PeerAddress> Engine::ParseAddress(const std::string& text) {
    std::string host = text;
    uint16_t port = kVoicePort;
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string rest = text.substr(colon + 1);
        const std::string digits = rest.substr(0, rest.find_first_not_of("0123456789"));
        // A missing or oversized port would turn into 0, which means "every party" here.
        if (digits.empty() || digits.size() > 5 || std::stoi(digits) < 1 ||
            std::stoi(digits) > 65535)
            return std::nullopt;
        port = static_cast<uint16_t>(std::stoi(digits));
    }
    if (host.empty())
        return std::nullopt;
    // A leading digit marks a dotted address. An all-zero ip is refused, the same value that
    // Server() reads as no server.
    if (host[0] >= '0' && host[0] <= '9') {
        const auto address = PeerAddress::FromDotted(host, port);
        if (!address || address->ip == std::array<uint8_t, 4>{})
            return std::nullopt;
        return address;
    }
    // A name goes through the resolver, and its text answer is parsed like a typed dotted address.
    return PeerAddress::FromDotted(net::ResolveIPv4(host), port);
}

std::optional<PeerAddress> Engine::ResolveAddress(const std::string& typed) {
    std::string text = typed;
    if (const size_t open = text.find('<'); open != std::string::npos) {
        text = text.substr(open + 1);
        if (const size_t close = text.find('>'); close != std::string::npos)
            text.resize(close);
    }
    if (Server()) {
        {
            std::lock_guard lock(directory_mutex_);
            // Stored before the Lookup leaves so a quick reply can be matched. It is cut the same
            // way as the sent name, so the echoed name compares equal.
            pending_lookup_ = text.substr(0, kLookupNameField);
        }
        // Reset before sending so that a result left from an earlier look-up does not end this
        // wait.
        lookup_status_ = 0;
        SendToServer(BuildLookup(text.substr(0, kLookupNameField)));
        const uint64_t end = services_.clock->NowMs() + kLookupWaitMs;
        while (running_ && lookup_status_ == 0 && services_.clock->NowMs() < end)
            Pause(kPollStepMs);
        if (lookup_status_ == 1) {
            std::lock_guard lock(directory_mutex_);
            return lookup_answer_;
        }
    }
    return ParseAddress(text);
}

// Empty text clears the server to the zero address. Unparsable text returns false and keeps the
// old server.
bool Engine::SetServer(const std::string& text) {
    std::optional<PeerAddress> address;
    if (!text.empty() && !(address = ParseAddress(text)))
        return false;
    std::lock_guard lock(directory_mutex_);
    server_ = address.value_or(PeerAddress{});
    return true;
}

std::optional<PeerAddress> Engine::Server() const {
    std::lock_guard lock(directory_mutex_);
    if (server_.ip == std::array<uint8_t, 4>{})
        return std::nullopt;
    return server_;
}

void Engine::SendToServer(std::string_view datagram) {
    // Directory traffic neither waits for the socket nor counts on the meters.
    if (const auto server = Server())
        SendDatagramTo(socket_, server->Dotted(), server->port, datagram);
}

// Returns true when the datagram is a directory reply, even a malformed one, so it is consumed. It
// returns false so that ReceiveLoop handles anything else from the server as peer traffic.
bool Engine::OnServerDatagram(const std::string& datagram) {
    switch (static_cast<Kind>(datagram[0])) {
        case Kind::kRegisterReply:
            if (const auto result = ParseRegisterReply(datagram))
                Raise(Notification::kRegistrationResult, *result);
            return true;
        case Kind::kLookupReply: {
            const auto reply = ParseLookupReply(datagram);
            if (!reply)
                return true;
            // A not-found ends whatever look-up is waiting, whichever name it answers.
            if (!reply->found) {
                lookup_status_ = kLookupNotFound;
                return true;
            }
            std::lock_guard lock(directory_mutex_);
            // An answer for another name (an earlier, late look-up) is not ours.
            if (reply->name == pending_lookup_) {
                lookup_answer_ = reply->address;
                lookup_status_ = 1;
            }
            return true;
        }
        default:
            return false;
    }
}

// Returns -2 when a set-up is already under way, -1 when the address cannot be resolved, and 0
// once the call thread runs. The state moves to WaitingRemote before the look-up, which may block,
// so a second Dial or an incoming Call already sees a set-up in progress.
int Engine::Dial(const std::string& typed) {
    if (!setup_.Transition(CallState::kIdle, CallState::kWaitingRemote))
        return -2;
    std::string text = typed;
    if (const size_t open = text.find('<'); open != std::string::npos) {
        text = text.substr(open + 1);
        if (const size_t close = text.find('>'); close != std::string::npos)
            text.resize(close);
    }
    CallSetup::Peer peer;
    if (const size_t at = text.find('@'); at != std::string::npos) {
        peer.callee_name = text.substr(0, at);
        text = text.substr(at + 1);
    }
    const auto address = ResolveAddress(text);
    if (!address) {
        setup_.SetState(CallState::kIdle);
        return -1;
    }
    peer.address = *address;
    // Both flags are shared with reply handling and SendVoice, so each call starts them afresh.
    setup_.cannot_decode = false;
    setup_.fallback_request = false;
    setup_.SetPeer(peer);
    StartThread(&Engine::CallThread);
    return 0;
}

// True only when the whole wait ran out with the state unchanged and the engine running; false as
// soon as a reply or Hangup moves the state, or Stop begins.
bool Engine::WaitWhile(CallState state, uint32_t ms) {
    const uint64_t end = services_.clock->NowMs() + ms;
    while (running_ && setup_.State() == state && services_.clock->NowMs() < end)
        Pause(kPollStepMs);
    return running_ && setup_.State() == state;
}

// Sends the Call up to kCallSends times, kCallRetryMs apart, until a reply moves the state. After
// Alerting it waits with no limit until the callee answers or a local Hangup aborts. If the state
// is still WaitingRemote after every retry, it reports no answer.
void Engine::CallThread() {
    const CallSetup::Peer peer = setup_.GetPeer();
    const EngineSettings s = Current();
    const std::string call = BuildCall(s.codec_byte, s.identity, peer.callee_name);
    for (int i = 0; i < kCallSends; ++i) {
        SendTo(peer.address, call);
        if (!WaitWhile(CallState::kWaitingRemote, kCallRetryMs))
            break;
    }
    // An abort before any Alerting sends nothing: kCallAborted falls to the default case below and
    // goes back to idle.
    CallState state = setup_.State();
    if (state == CallState::kPartyAlerted) {
        Raise(Notification::kRemoteAlerted);
        while (running_ && setup_.State() == CallState::kPartyAlerted)
            Pause(kPollStepMs);
        state = setup_.State();
        if (state == CallState::kCallAborted)
            SendTo(peer.address, BuildShortHangup());
        else if (state != CallState::kCallAccepted && state != CallState::kCallRefused &&
                 state != CallState::kRemoteBusy)
            state = CallState::kIdle;  // the rest end silently after the callee rang
    }
    // On Stop the state is left for Stop itself to reset.
    if (!running_)
        return;
    switch (state) {
        case CallState::kWaitingRemote:
            Raise(Notification::kNoAnswer);
            break;
        case CallState::kCallAccepted: {
            Raise(Notification::kCallConnected);
            const std::string identity = setup_.GetPeer().identity;
            const bool cannot_decode = setup_.cannot_decode;
            // The set-up is over before the new party shows: a Hangup that sees two parties
            // then always offers the choice between them. From here on the state may already
            // belong to a call that came in meanwhile, so it is left alone.
            setup_.SetState(CallState::kIdle);
            // The party is made active before the AcceptAck leaves, and the AcceptAck carries
            // cannot_decode so that the callee can fall back to codec byte 0. The callee's
            // repeated Accepts that come later are answered from OnCallReply.
            AddParty(peer.address, identity, true);
            parties_.MarkActive(peer.address);
            SendTo(peer.address, BuildAcceptAck(cannot_decode));
            return;
        }
        case CallState::kCallRefused:
            Raise(Notification::kCallRefused);
            break;
        case CallState::kNoCodecLocal:
            Raise(Notification::kRemoteCodecUnsupported);
            break;
        case CallState::kNoCodecRemote:
            Raise(Notification::kRemoteCannotDecode);
            break;
        case CallState::kRemoteBusy:
            Raise(Notification::kRemoteBusy);
            break;
        case CallState::kUnableToAccept:
            Raise(Notification::kNotActive);
            break;
        default:
            break;
    }
    setup_.SetState(CallState::kIdle);
}

// Acts only on a ringing incoming call; a refusal returns to idle only if the state is still
// IncomingCall.
void Engine::Answer(bool accept) {
    if (setup_.State() != CallState::kIncomingCall)
        return;
    if (accept) {
        AcceptCall();
        return;
    }
    RefuseCaller(setup_.GetPeer().address);
    setup_.Transition(CallState::kIncomingCall, CallState::kIdle);
}

// When no refuse text is set, only the plain Refuse is sent.
void Engine::RefuseCaller(const PeerAddress& to) {
    // The text first, then the plain form: a caller keeps the first that reaches it.
    const EngineSettings s = Current();
    if (!s.refuse_text.empty())
        SendTo(to, BuildRefuse(s.identity, s.refuse_text));
    SendTo(to, BuildRefuse(s.identity, ""));
}

// alone is taken before AddParty, so it tells whether any party existed before this caller. If the
// Transition fails because the caller hung up or the call was already accepted, nothing is sent.
void Engine::AcceptCall() {
    const CallSetup::Peer peer = setup_.GetPeer();
    const bool alone = parties_.Empty();
    // State 2 before the Accept leaves, so that a quick AcceptAck finds it.
    if (!setup_.Transition(CallState::kIncomingCall, CallState::kIncomingAccepted))
        return;
    AddParty(peer.address, peer.identity, false);
    const EngineSettings s = Current();
    SendTo(peer.address, BuildAccept(WithAloneBit(s.codec_byte, alone), s.identity));
    StartThread(&Engine::AcceptThread);
}

// Re-sends the Accept every kAcceptRetryMs, up to kAcceptResends times, until an AcceptAck moves
// the state. Here the alone bit is Count() == 1, meaning the caller added in AcceptCall is the
// only party. With no AcceptAck the caller is dropped again; a state moved elsewhere, such as by
// the caller's Hangup, raises nothing.
void Engine::AcceptThread() {
    const CallSetup::Peer peer = setup_.GetPeer();
    const EngineSettings s = Current();
    for (int i = 0; i < kAcceptResends; ++i) {
        if (!WaitWhile(CallState::kIncomingAccepted, kAcceptRetryMs))
            break;
        SendTo(peer.address,
               BuildAccept(WithAloneBit(s.codec_byte, parties_.Count() == 1), s.identity));
    }
    if (!running_)
        return;
    const CallState state = setup_.State();
    if (state == CallState::kIncomingDone) {
        parties_.MarkActive(peer.address);
        Raise(Notification::kIncomingConnected);
    } else if (state == CallState::kIncomingAccepted) {
        RemoveParty(peer.address);
        Raise(Notification::kIncomingFailed);
    }
    // Only the state this thread looked at is ended; a set-up begun since is left alone.
    setup_.Transition(state, CallState::kIdle);
}

// During a set-up only a call being placed is aborted; an incoming set-up is left as it is and
// nothing is sent. Port 0 means every party.
void Engine::Hangup(const PeerAddress& address, uint8_t reason) {
    if (setup_.InProgress()) {
        // The call thread sends what is due once it sees the state.
        if (!setup_.Transition(CallState::kWaitingRemote, CallState::kCallAborted))
            setup_.Transition(CallState::kPartyAlerted, CallState::kCallAborted);
        return;
    }
    const std::string datagram = BuildHangup(reason);
    if (address.port == 0) {
        SendToAll(datagram);
        RemoveAllParties();
    } else {
        SendTo(address, datagram);
        RemoveParty(address);
    }
}

// Port 0 sends to every active party. It waits up to kWritableSteps polls for the socket to become
// writable, then sends anyway. Only successful sends count on the meter, and it returns false only
// when the send itself fails.
bool Engine::SendTo(const PeerAddress& to, std::string_view datagram) {
    if (to.port == 0) {
        SendToAll(datagram);
        return true;
    }
    for (int i = 0; i < kWritableSteps && running_ && !socket_.Poll().writable; ++i)
        Pause(kPollStepMs);
    if (SendDatagramTo(socket_, to.Dotted(), to.port, datagram) < 0)
        return false;
    sent_.Count(datagram.size(), services_.clock->NowMs());
    return true;
}

// A port-0 entry would make SendTo call back into SendToAll, so it ends the round instead.
void Engine::SendToAll(std::string_view datagram) {
    for (const PeerAddress& to : parties_.ActiveAddresses())
        if (to.port == 0 || !SendTo(to, datagram))
            return;  // the first failing party ends this datagram's round
}

// Waits up to kReceiveWaitMs in kPollStepMs steps, so Stop is seen within one step. When nothing
// was readable for a whole wait, every sink is told to start playing. Datagrams from the server
// are tried first, then port-unreachable reports, then peer traffic split by its first byte.
void Engine::ReceiveLoop() {
    while (running_) {
        bool readable = false;
        // Waiting in short steps lets Stop be noticed; a datagram ends the step at once.
        for (uint32_t waited = 0; running_ && waited < kReceiveWaitMs; waited += kPollStepMs) {
            // A port-unreachable answer shows as an error on some systems: it is read too.
            const net::Readiness ready = socket_.WaitReadable(kPollStepMs);
            if ((readable = ready.readable || ready.error))
                break;
        }
        if (!running_)
            return;
        // Runs on every pass, datagram or not, so party deadlines are checked at least once per
        // kReceiveWaitMs.
        for (const PartyInfo& gone : parties_.RemoveExpired(WallSeconds())) {
            SendTo(gone.address, BuildHangup(kHangupNormal));
            Raise(Notification::kPartiesChanged);
            CloseParty(gone, Notification::kPartyClosed, 0);
        }
        if (!readable) {
            parties_.ForEachSink([](VoiceSink& sink) { sink.StartPlaying(); });
            continue;
        }
        const UdpRead read = ReadDatagram(socket_, kDatagramSize);
        if (read.status == UdpReadStatus::kNothing) {
            Pause(kPollStepMs);  // a readiness that yields nothing must not spin this thread
            continue;
        }
        const ReceivedDatagram& received = read.datagram;
        // A source that does not parse as an address is skipped.
        const auto from = PeerAddress::FromDotted(received.source_address, received.source_port);
        if (!from)
            continue;
        const bool unreachable = read.status == UdpReadStatus::kPortUnreachable;
        // Checked before the general unreachable path, so a server's port-unreachable only ends
        // the look-up and does not touch parties or set-ups.
        if (const auto server = Server(); server && *server == *from) {
            if (unreachable) {
                OnServerUnreachable();
                continue;
            }
            if (OnServerDatagram(received.bytes))
                continue;
        }
        if (unreachable) {
            OnPortUnreachable(*from);
            continue;
        }
        // Only peer datagrams reach the received meter; directory traffic and unreachable reports
        // do not count.
        received_.Count(received.bytes.size(), services_.clock->NowMs());
        if (static_cast<uint8_t>(received.bytes[0]) >= kFirstControlByte)
            Dispatch(received.bytes, *from);
        else
            OnVoice(received.bytes, *from);
    }
}

// from is the address that refused. A call still waiting for it fails as unable to accept, a short
// message to it is marked unreachable, and a party at it is closed.
void Engine::OnPortUnreachable(const PeerAddress& from) {
    if (setup_.IsPeer(from))
        setup_.Transition(CallState::kWaitingRemote, CallState::kUnableToAccept);
    // The atomic is checked cheaply first, then the target is compared under the mutex. The
    // compare-exchange keeps a reply that already settled the status.
    if (short_message_status_ == kSmWaiting) {
        std::lock_guard lock(short_message_mutex_);
        int waiting = kSmWaiting;
        if (short_message_target_ == from)
            short_message_status_.compare_exchange_strong(waiting, kSmUnreachable);
    }
    if (const auto party = parties_.Find(from)) {
        RemoveParty(from);
        CloseParty(*party, Notification::kPartyUnreachable, 0);
    }
}

void Engine::OnServerUnreachable() {
    // Ends a look-up's wait at once; the window puts the SV light out.
    lookup_status_ = kLookupNotFound;
    Raise(Notification::kRegistrationResult, kServerUnreachable);
}

// Each voice datagram moves the party's deadline kPartyTimeoutSeconds ahead. When ExtendIfWatched
// refuses, the sender gets a 1-byte Hangup. The deadline is moved before the mute check, so a
// muted speaker does not let a party expire.
void Engine::OnVoice(const std::string& datagram, const PeerAddress& from) {
    if (!parties_.ExtendIfWatched(from, WallSeconds() + kPartyTimeoutSeconds)) {
        SendTo(from, BuildShortHangup());
        return;
    }
    if (speaker_muted_)
        return;
    const std::string_view bytes = datagram;
    parties_.WithSink(from, [&](VoiceSink& sink) {
        sink.PlayPacket(static_cast<uint8_t>(bytes[0]), bytes.substr(1));
    });
}

// Kinds with no case here are ignored. A PartyFlag needs no action beyond sending a 1-byte Hangup
// to a sender that is not a party.
void Engine::Dispatch(const std::string& datagram, const PeerAddress& from) {
    switch (static_cast<Kind>(datagram[0])) {
        case Kind::kCall:
            OnCall(datagram, from);
            break;
        case Kind::kCallReply:
            OnCallReply(datagram, from);
            break;
        case Kind::kHangup:
            OnHangup(datagram, from);
            break;
        case Kind::kShortMessage:
            OnShortMessage(datagram, from);
            break;
        case Kind::kShortMessageReply:
            OnShortMessageReply(datagram, from);
            break;
        case Kind::kKeepAlive:
            // The first KeepAlive is what starts watching a party.
            if (!parties_.SetDeadline(from, WallSeconds() + kPartyTimeoutSeconds))
                SendTo(from, BuildShortHangup());
            break;
        case Kind::kChat:
            OnChat(datagram, from);
            break;
        case Kind::kConferenceList:
            OnConferenceList(datagram, from);
            break;
        case Kind::kConferenceJoin:
            OnConferenceJoin(datagram, from);
            break;
        case Kind::kPartyFlag:
            if (!parties_.Contains(from))
                SendTo(from, BuildShortHangup());
            break;
        default:
            break;
    }
}

// Checks in this order: codec support, then refusal, then the answer mode. A call that cannot be
// decoded is answered NoCodec even when refusal is set.
void Engine::OnCall(const std::string& datagram, const PeerAddress& from) {
    const auto call = ParseCall(datagram);
    if (!call)
        return;
    // The log line carries at most kNameField - 1, that is 98, characters of the caller's
    // identity.
    const std::string caller = call->identity.substr(0, kNameField - 1);
    WriteLog(from.port == kVoicePort
                 ? PrintfText(kLogIncomingCall, caller.c_str(), from.Dotted().c_str())
                 : PrintfText(kLogIncomingCallPort, caller.c_str(), from.Dotted().c_str(),
                              static_cast<int>(from.port)));
    const EngineSettings s = Current();
    // NoCodec and refusals go out without touching a set-up in progress with someone else.
    if (!services_.codec_available(call->codec_byte)) {
        SendTo(from, BuildNoCodec(s.identity));
        return;
    }
    if (!s.refuse_text.empty() || s.answer_mode == AnswerMode::kRefuse) {
        RefuseCaller(from);
        return;
    }
    const bool in_progress = setup_.InProgress();
    const bool is_peer = setup_.IsPeer(from);
    switch (s.answer_mode) {
        case AnswerMode::kAsk:
            if (!in_progress || is_peer)
                SendTo(from,
                       BuildAlerting(WithAloneBit(s.codec_byte, parties_.Empty()), s.identity));
            else
                SendTo(from, BuildBusy(s.identity));
            // A repeated Call from the peer already being set up only gets Alerting again; the
            // state is claimed only from idle.
            if (in_progress || !setup_.Transition(CallState::kIdle, CallState::kIncomingCall))
                return;
            setup_.SetPeer({from, call->identity, "", ""});
            Raise(Notification::kIncomingCall);
            break;
        case AnswerMode::kAccept:
            // A repeated Call from the same peer gets no answer here, because AcceptThread is
            // already re-sending the Accept.
            if (in_progress) {
                if (!is_peer)
                    SendTo(from, BuildBusy(s.identity));
                return;
            }
            if (!setup_.Transition(CallState::kIdle, CallState::kIncomingCall))
                return;
            setup_.SetPeer({from, call->identity, "", ""});
            AcceptCall();
            break;
        default:
            break;  // Ignore: the caller runs out of retries
    }
}

// Only replies from the set-up peer move the state. The one exception is an Accept while idle,
// which is answered with another AcceptAck to the stored peer.
void Engine::OnCallReply(const std::string& datagram, const PeerAddress& from) {
    const auto reply = ParseCallReply(datagram);
    if (!reply)
        return;
    const CallState state = setup_.State();
    if (reply->kind == ReplyKind::kAccept && state == CallState::kIdle) {
        // The callee repeats Accept until confirmed; we may have connected already.
        SendTo(setup_.GetPeer().address, BuildAcceptAck(setup_.cannot_decode));
        return;
    }
    if (!setup_.IsPeer(from))
        return;
    // Alerting, Accept, Refuse, NoCodec and Busy count only while placing a call.
    const bool ringing_or_waiting =
        state == CallState::kWaitingRemote || state == CallState::kPartyAlerted;
    // A local Hangup may have moved the state on meanwhile; it wins.
    const auto move = [&](CallState to) { return setup_.Transition(state, to); };
    const auto no_codec = [&] {
        if (move(CallState::kNoCodecLocal))
            SendTo(from, BuildHangup(kHangupNoCodec));
    };
    switch (reply->kind) {
        case ReplyKind::kAlerting:
        case ReplyKind::kAccept: {
            if (!ringing_or_waiting)
                return;
            setup_.SetPeerIdentity(reply->identity);
            const bool ok = services_.codec_available(reply->codec_byte);
            // An unsupported codec is tolerated when the sender is alone; cannot_decode then asks
            // for the fallback in the AcceptAck. Example: an Accept with a codec this side cannot
            // decode, from a callee with no other party, gives CallAccepted with cannot_decode
            // true. If the callee has other parties, it gives NoCodecLocal and a Hangup with
            // reason NoCodec.
            const bool alone = SenderIsAlone(reply->codec_byte);
            if (reply->kind == ReplyKind::kAlerting) {
                if (!ok && !alone) {
                    no_codec();
                } else if (state == CallState::kWaitingRemote) {
                    setup_.cannot_decode = !ok;
                    move(CallState::kPartyAlerted);
                }
            } else if (ok || alone) {
                setup_.cannot_decode = !ok;
                move(CallState::kCallAccepted);
            } else {
                no_codec();
            }
            break;
        }
        case ReplyKind::kRefuse:
            if (!ringing_or_waiting)
                return;
            setup_.SetPeerIdentity(reply->identity);
            setup_.SetRefusedWith(reply->message);
            move(CallState::kCallRefused);
            break;
        case ReplyKind::kNoCodec:
        case ReplyKind::kBusy:
            if (!ringing_or_waiting)
                return;
            setup_.SetPeerIdentity(reply->identity);
            move(reply->kind == ReplyKind::kBusy ? CallState::kRemoteBusy
                                                 : CallState::kNoCodecRemote);
            break;
        case ReplyKind::kAcceptAck:
            if (state != CallState::kIncomingAccepted)
                return;
            // SendVoice reads this flag and captures with codec byte 0 for this call.
            setup_.fallback_request = reply->fallback;
            move(CallState::kIncomingDone);
            break;
    }
}

// The sender is closed as a party whatever the set-up state. If it is also the set-up peer, a
// ringing incoming call ends as given up, and any other set-up goes straight to idle, which the
// waiting call thread ends silently.
void Engine::OnHangup(const std::string& datagram, const PeerAddress& from) {
    const uint8_t reason = ParseHangupReason(datagram);
    if (const auto party = parties_.Find(from)) {
        RemoveParty(from);
        CloseParty(*party, Notification::kPartyClosed, reason);
    }
    if (!setup_.InProgress() || !setup_.IsPeer(from))
        return;
    if (setup_.Transition(CallState::kIncomingCall, CallState::kIdle)) {
        const CallSetup::Peer peer = setup_.GetPeer();
        CloseParty({peer.address, peer.identity, 0, false, 0}, Notification::kCallerGaveUp, reason);
        return;
    }
    setup_.SetState(CallState::kIdle);
}

// Writes nothing when logging is off or no folder is set. Each entry is a time stamp, the event
// with its control characters made spaces, and CRLF.
void Engine::WriteLog(const std::string& event) {
    if (!Current().generate_log || services_.log_folder.empty())
        return;
    const LocalTime t = services_.clock->Now();
    files::Append(
        services_.log_folder + std::string(kLogFileName),
        // A peer's identity or message must not start a line of its own or hide in the file.
        PrintfText(kLogStamp, t.day, t.month, t.year, t.hour, t.minute, t.second) +
            ControlsToSpaces(event) + "\r\n");
}

// Returns -1 when chat_ does not take the line. The thread is started only when the queue was
// empty, because a running thread drains everything queued.
int Engine::SendChat(const PeerAddress& target, const std::string& line) {
    bool was_empty = false;
    if (!chat_.Push(line, target, was_empty))
        return -1;
    if (was_empty)
        StartThread(&Engine::ChatThread);
    return 0;
}

// Re-sends the head line every kChatRetryMs until chat_ has nothing left to send, and returns when
// the queue is empty.
void Engine::ChatThread() {
    while (running_) {
        const auto head = chat_.NextSend();
        if (!head)
            return;
        SendTo(head->target, BuildChat(false, head->line, head->sequence));
        for (uint32_t waited = 0; running_ && waited < kChatRetryMs; waited += kPollStepMs)
            Pause(kPollStepMs);
    }
}

// Chat from a stranger gets a 1-byte Hangup. An acknowledgement must match a line of ours in
// chat_. A received line is acknowledged before any duplicate test, so a sender's retry is still
// confirmed. Lines without a sequence are told apart by their text.
void Engine::OnChat(const std::string& datagram, const PeerAddress& from) {
    const auto party = parties_.Find(from);
    if (!party) {
        SendTo(from, BuildShortHangup());
        return;
    }
    const auto chat = ParseChat(datagram);
    if (!chat)
        return;
    if (chat->acknowledgement) {
        if (!chat_.Acknowledge(chat->sequence, chat->line))
            return;
        if (chat->sequence == -1 && !chat_.IsNewText(chat->line))
            return;
    } else {
        std::string ack = datagram;
        // The whole received datagram, sequence included, goes back, so the sender can match it to
        // its queued line.
        ack[1] = 1;  // the acknowledgement is the line sent back, marked
        SendTo(from, ack);
        if (chat->sequence == -1 && !chat_.IsNewText(chat->line))
            return;
    }
    chat_.Shown(chat->line);
    const std::string name = party->name.empty() ? from.Dotted() : party->name;
    std::string display;
    if (chat->acknowledgement) {
        // Our own confirmed line is shown with a prefix only when two or more parties can have
        // sent it; with one party the line is shown bare.
        display = parties_.Count() >= 2 ? PrintfText(kChatOwnLine, name.c_str()) : "";
    } else {
        if (chat->sequence == party->last_chat_sequence)
            return;  // a repetition of a line already shown
        parties_.SetLastChatSequence(from, chat->sequence);
        display = PrintfText(kChatPartyLine, name.c_str());
    }
    // Prefix and line together are cut to kChatDisplayLimit characters, and LastChatLine returns
    // this stored text.
    display = (display + chat->line).substr(0, kChatDisplayLimit);
    {
        std::lock_guard lock(chat_line_mutex_);
        chat_line_ = display;
    }
    Raise(Notification::kChatLine);
}

std::string Engine::LastChatLine() const {
    std::lock_guard lock(chat_line_mutex_);
    return chat_line_;
}

// Each party gets a list of all the others; BuildConferenceList leaves out the entries that would
// go past 500 bytes.
void Engine::SendConferenceLists() {
    const std::vector<PartyInfo> parties = parties_.Snapshot();
    for (const PartyInfo& to : parties) {
        std::vector<ConferenceEntry> others;
        for (const PartyInfo& p : parties)
            if (!(p.address == to.address))
                others.push_back({p.address, p.name});
        SendTo(to.address, BuildConferenceList(others));
    }
}

// The stored list, at most 500 bytes, drives JoinThread and also decides which incoming joins
// OnConferenceJoin accepts.
void Engine::OnConferenceList(const std::string& datagram, const PeerAddress& from) {
    if (!parties_.Contains(from)) {
        SendTo(from, BuildShortHangup());
        return;
    }
    {
        std::lock_guard lock(conference_mutex_);
        conference_list_ = datagram.substr(0, kConferenceListLimit);
    }
    StartThread(&Engine::JoinThread);
}

// Sends step 0 of the join to every listed entry for kCallSends rounds, kChatRetryMs apart. A
// party answers step 0 with step 1, and step 1 is answered with step 2, which makes both sides
// active. Clearing the list afterwards stops further joins from matching.
void Engine::JoinThread() {
    std::vector<ConferenceEntry> entries;
    {
        std::lock_guard lock(conference_mutex_);
        entries = ParseConferenceList(conference_list_);
    }
    const std::string join = BuildConferenceJoin(0, Current().identity);
    for (int round = 0; round < kCallSends && running_; ++round) {
        for (const ConferenceEntry& entry : entries)
            SendTo(entry.address, join);
        for (uint32_t waited = 0; running_ && waited < kChatRetryMs; waited += kPollStepMs)
            Pause(kPollStepMs);
    }
    {
        std::lock_guard lock(conference_mutex_);
        conference_list_.clear();
    }
    // Parties that never finished the steps stay inactive and are removed here.
    if (!parties_.RemoveInactive().empty())
        Raise(Notification::kPartiesChanged);
}

// Only entries of the stored list can match, so with no list nothing is added. Adding stops at
// kPartyLimit parties. Steps 0 and 1 match by name, ignoring case.
void Engine::OnConferenceJoin(const std::string& datagram, const PeerAddress& from) {
    const auto join = ParseConferenceJoin(datagram);
    if (!join)
        return;
    std::vector<ConferenceEntry> entries;
    {
        std::lock_guard lock(conference_mutex_);
        entries = ParseConferenceList(conference_list_);
    }
    for (const ConferenceEntry& entry : entries) {
        if (parties_.Count() >= kPartyLimit)
            break;
        // Step 2 carries no name: it must come from an address the list names.
        const bool match = join->step == 2 ? entry.address == from
                                           : EqualsIgnoringCase(entry.name, join->identity);
        if (!match)
            continue;
        switch (join->step) {
            case 0:
                AddParty(from, entry.name, false);
                SendTo(from, BuildConferenceJoin(1, Current().identity));
                break;
            case 1:
                AddParty(from, entry.name, true);
                parties_.MarkActive(from);
                SendTo(from, BuildConferenceJoin(2, ""));
                break;
            default:
                parties_.MarkActive(from);
                break;
        }
    }
}

// Returns -4 while another message is in progress, -1 when the target cannot be resolved, and 0
// once the thread runs. The compare-exchange at the end lets only one sender claim the slot, since
// ResolveAddress may block for a look-up meanwhile.
int Engine::SendShortMessage(const std::string& typed, const std::string& message) {
    if (short_message_status_ != kSmIdle)
        return -4;
    const auto target = ResolveAddress(typed);
    if (!target)
        return -1;
    {
        std::lock_guard lock(short_message_mutex_);
        short_message_target_ = *target;
        short_message_ = message.substr(0, kShortMessageField);
    }
    int idle = kSmIdle;
    if (!short_message_status_.compare_exchange_strong(idle, kSmWaiting))
        return -4;
    StartThread(&Engine::ShortMessageThread);
    return 0;
}

// Sends up to kCallSends times, kCallRetryMs apart, while the status is still waiting.
// OnShortMessageReply or OnPortUnreachable settles the status, which picks the notification.
// Resetting to idle at the end allows the next message.
void Engine::ShortMessageThread() {
    PeerAddress target;
    std::string datagram;
    {
        std::lock_guard lock(short_message_mutex_);
        target = short_message_target_;
        datagram = BuildShortMessage(Current().identity, short_message_);
    }
    for (int i = 0; i < kCallSends && short_message_status_ == kSmWaiting; ++i) {
        SendTo(target, datagram);
        const uint64_t end = services_.clock->NowMs() + kCallRetryMs;
        while (running_ && short_message_status_ == kSmWaiting && services_.clock->NowMs() < end)
            Pause(kPollStepMs);
    }
    if (!running_)
        return;
    switch (short_message_status_.load()) {
        case kSmUnreachable:
            Raise(Notification::kNotActive);
            break;
        case kSmRejected:
            Raise(Notification::kShortMessageRejected);
            break;
        case kSmDelivered:
            Raise(Notification::kShortMessageDelivered);
            break;
        case kSmWaiting:
            Raise(Notification::kNoAnswer);
            break;
        default:
            break;
    }
    short_message_status_ = kSmIdle;
}

// With logging off the sender gets the no-log reply. Otherwise the message is logged, the window
// is told, and the sender gets the logged reply.
void Engine::OnShortMessage(const std::string& datagram, const PeerAddress& from) {
    const auto message = ParseShortMessage(datagram);
    if (!message)
        return;
    if (!Current().generate_log || services_.log_folder.empty()) {
        SendTo(from, BuildShortMessageReply(kShortMessageNoLog));
        return;
    }
    WriteLog(PrintfText(kLogMessage, message->identity.c_str(), from.Dotted().c_str(),
                        message->message.c_str()));
    Raise(Notification::kNewLogEntry);
    SendTo(from, BuildShortMessageReply(kShortMessageLogged));
}

// Counts only while waiting and only from the target. A result byte of Logged means delivered; any
// other byte means rejected.
void Engine::OnShortMessageReply(const std::string& datagram, const PeerAddress& from) {
    if (datagram.size() < 2 || short_message_status_ != kSmWaiting)
        return;
    {
        std::lock_guard lock(short_message_mutex_);
        if (!(short_message_target_ == from))
            return;
    }
    int waiting = kSmWaiting;
    short_message_status_.compare_exchange_strong(
        waiting,
        static_cast<uint8_t>(datagram[1]) == kShortMessageLogged ? kSmDelivered : kSmRejected);
}

// Raises kPartiesChanged only when parties_ reports a change.
void Engine::AddParty(const PeerAddress& address, const std::string& name, bool active) {
    if (parties_.Add(address, name, active))
        Raise(Notification::kPartiesChanged);
}

void Engine::RemoveParty(const PeerAddress& address) {
    if (parties_.Remove(address))
        Raise(Notification::kPartiesChanged);
}

void Engine::RemoveAllParties() {
    if (parties_.Empty())
        return;
    parties_.RemoveAll();
    Raise(Notification::kPartiesChanged);
}

// The party is stored before the notification so that a listener calling ClosedParty during it
// sees this party.
void Engine::CloseParty(const PartyInfo& party, Notification notification, int reason) {
    {
        std::lock_guard lock(closed_mutex_);
        closed_party_ = party;
    }
    Raise(notification, reason);
}

PartyInfo Engine::ClosedParty() const {
    std::lock_guard lock(closed_mutex_);
    return closed_party_;
}

// Capture runs when the first party is active and the microphone is on. It also runs during a
// set-up with auto-hangup on, so the input level can answer a call by voice or end it on silence.
bool Engine::CaptureWanted() const {
    return (parties_.FirstIsActive() && !microphone_muted_) ||
           (setup_.InProgress() && Current().auto_hangup_threshold != kAutoHangupOff);
}

// Called from SendLoop on each step and from SendVoice for each packet, so registering and
// keep-alives go on during capture. Each duty runs once strictly more than its spacing in seconds
// has passed since it last ran.
void Engine::PeriodicDuties() {
    TakePendingCallTerms();
    const int64_t now = WallSeconds();
    if (Server() && last_register_ + kRegisterSpacingSeconds < now) {
        last_register_ = now;
        const EngineSettings s = Current();
        SendToServer(BuildRegister(s.identity, s.password, local_ip_, Port()));
    }
    if (!parties_.Empty() && last_keep_alive_ + kKeepAliveSpacingSeconds < now) {
        last_keep_alive_ = now;
        SendToAll(BuildKeepAlive());
    }
}

// SendVoice blocks this loop for as long as capture is wanted; between captures the loop paces
// itself by kPollStepMs.
void Engine::SendLoop() {
    while (running_) {
        PeriodicDuties();
        if (services_.recorder && CaptureWanted())
            SendVoice();
        Pause(kPollStepMs);
    }
}

// Codec byte 0 is used when the callee asked for the fallback. Each packet is the codec byte
// followed by up to frames_per_packet frames that NextFrame appends.
void Engine::SendVoice() {
    Recorder& recorder = *services_.recorder;
    // The codec and packet size stay what they were when the call began, whatever
    // ApplySettings brings meanwhile.
    const EngineSettings terms = Current();
    const uint8_t codec_byte = setup_.fallback_request ? 0 : terms.codec_byte;
    voice_answer_count_ = 0;
    if (recorder.StartCapture(codec_byte, kInputBufferingMs) != 0)
        return;  // the device may be busy: the loop tries again in 10 ms
    const bool watch_level = terms.auto_hangup_threshold != kAutoHangupOff;
    while (running_ &&
           ((!parties_.Empty() && !microphone_muted_) || (setup_.InProgress() && watch_level))) {
        PeriodicDuties();
        // The first byte is the codec byte, below 0x80, so the receiver routes the datagram to
        // OnVoice.
        std::string datagram(1, static_cast<char>(codec_byte));
        int frames = 0;
        while (running_ && terms.frames_per_packet > 0) {
            const int got = recorder.NextFrame(datagram);
            // Once more than kVoiceAnswerFrames frames have been counted, a level above
            // kVoiceAnswerLevel answers a ringing call. A quiet run hangs up all parties when it
            // reaches exactly kAutoHangupQuietFrames, and any loud frame restarts the count.
            if (watch_level && (got == kInputSilent || got >= 0)) {
                const int level = recorder.InputLevel();
                ++voice_answer_count_;
                if (level > kVoiceAnswerLevel && voice_answer_count_ > kVoiceAnswerFrames)
                    Answer(true);
                if (level < terms.auto_hangup_threshold) {
                    if (++quiet_count_ == kAutoHangupQuietFrames)
                        Hangup({}, kHangupNormal);
                } else {
                    quiet_count_ = 0;
                }
            }
            // Silence or a closed recorder ends the packet early; frames already collected are
            // still sent.
            if (got == kInputSilent || got == kRecorderClosed)
                break;
            if (got >= 0) {
                transmitting_ = true;
                ++frames;
            }
            Pause(kPollStepMs);
            if (frames >= terms.frames_per_packet)
                break;
        }
        // An empty packet is not sent, and transmitting_ then shows this side as silent.
        if (frames > 0)
            SendToAll(datagram);
        else
            transmitting_ = false;
    }
    recorder.StopCapture();
    transmitting_ = false;
    // The fallback applies only to this capture run.
    setup_.fallback_request = false;
}

// Collects the set-up state number, the set-up peer, and the first party's name, address and delay
// for StatusLine.
std::string Engine::StatusText() const {
    StatusFacts facts;
    facts.state = static_cast<int>(setup_.State());
    const CallSetup::Peer peer = setup_.GetPeer();
    facts.peer = peer.address;
    facts.peer_identity = peer.identity;
    if (const auto first = parties_.At(0)) {
        facts.has_party = true;
        facts.first_name = first->name;
        facts.first_address = first->address;
        facts.first_delay_ms = parties_.FirstDelayMs();
    }
    return StatusLine(facts);
}

}  // namespace voxling
