// Every datagram of the voice protocol: building them byte for byte, and reading received ones
// strictly inside their bytes (a peer's datagram may be cut anywhere or lack every NUL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxling/peer_address.h"

namespace voxling {

inline constexpr uint16_t kVoicePort = 11676;
inline constexpr size_t kDatagramSize = 1500;       // longest datagram read
inline constexpr size_t kNameField = 99;            // identities and party names
inline constexpr size_t kRefuseMessageField = 299;  // message kept from a Refuse
inline constexpr size_t kChatLineField = 299;
inline constexpr size_t kLookupNameField = 299;
inline constexpr size_t kShortMessageField = 259;
inline constexpr size_t kConferenceListLimit = 500;

// First bytes of control datagrams; below 0x80 the first byte is an Audio datagram's CodecByte.
enum class Kind : uint8_t {
    kCall = 0x80,
    kCallReply = 0x81,
    kHangup = 0x82,
    kChat = 0x83,
    kShortMessage = 0x84,
    kShortMessageReply = 0x85,
    kKeepAlive = 0x86,
    kPartyFlag = 0x8A,
    kConferenceList = 0x8D,
    kConferenceJoin = 0x8E,
    kRegister = 0x90,
    kRegisterReply = 0x91,
    kLookup = 0x92,
    kLookupReply = 0x93,
};
inline constexpr uint8_t kFirstControlByte = 0x80;

enum class ReplyKind : uint8_t {
    kAlerting = 1,
    kAccept = 2,
    kRefuse = 3,
    kNoCodec = 4,
    kBusy = 5,
    kAcceptAck = 6,
};

inline constexpr uint8_t kHangupNormal = 0;
inline constexpr uint8_t kHangupNoCodec = 1;
inline constexpr uint8_t kShortMessageLogged = 2;
inline constexpr uint8_t kShortMessageNoLog = 3;

// Building. Texts go out with their NUL; callers keep them within their fields.
std::string BuildCall(uint8_t codec_byte, std::string_view identity, std::string_view callee);
// Alerting and Accept share their layout.
std::string BuildAlerting(uint8_t codec_byte, std::string_view identity);
std::string BuildAccept(uint8_t codec_byte, std::string_view identity);
// Without a message when `message` is empty.
std::string BuildRefuse(std::string_view identity, std::string_view message);
std::string BuildNoCodec(std::string_view identity);
std::string BuildBusy(std::string_view identity);
std::string BuildAcceptAck(bool fallback);
std::string BuildHangup(uint8_t reason);
// The 1-byte Hangup sent to strangers and by an aborted caller.
std::string BuildShortHangup();
std::string BuildChat(bool acknowledgement, std::string_view line, uint32_t sequence);
std::string BuildShortMessage(std::string_view identity, std::string_view message);
std::string BuildShortMessageReply(uint8_t result);
std::string BuildKeepAlive();
std::string BuildConferenceJoin(int step, std::string_view identity);
std::string BuildRegister(std::string_view identity, std::string_view password,
                          const std::array<uint8_t, 4>& local_ip, uint16_t port);
std::string BuildRegisterReply(int8_t result);
std::string BuildLookup(std::string_view name);
std::string BuildLookupFound(const PeerAddress& address, std::string_view name);
std::string BuildLookupNotFound(uint8_t status);
// A not-found reply that still names what was asked (zero address and port before the name), for
// a server that answers every Lookup with the asked name.
std::string BuildLookupNotFound(uint8_t status, std::string_view name);

struct ConferenceEntry {
    PeerAddress address;
    std::string name;
};
// Entries in order until the next one would bring the datagram over 500 bytes; that one and
// all after it are left out.
std::string BuildConferenceList(const std::vector<ConferenceEntry>& entries);

// Reading. Each returns nothing when a fixed-size field is cut off by the datagram's end; a
// text without NUL ends at the datagram's end, and every text is cut to its field.

// The text starting at `offset`: up to its NUL or the end, cut to `field`. `consumed` (when
// given) receives the bytes the text takes including its NUL when there is one.
std::string ReadText(std::string_view datagram, size_t offset, size_t field,
                     size_t* consumed = nullptr);

struct CallDatagram {
    uint8_t codec_byte = 0;
    std::string identity;
    std::string callee;
};
std::optional<CallDatagram> ParseCall(std::string_view datagram);

struct CallReplyDatagram {
    ReplyKind kind = ReplyKind::kAlerting;
    uint8_t codec_byte = 0;  // Alerting, Accept
    std::string identity;    // all but AcceptAck
    std::string message;     // Refuse, empty when none
    bool fallback = false;   // AcceptAck
};
// Nothing for an unknown kind or a reply too short for its fixed fields.
std::optional<CallReplyDatagram> ParseCallReply(std::string_view datagram);

// The reason byte; 0 for the 1-byte form.
uint8_t ParseHangupReason(std::string_view datagram);

struct ChatDatagram {
    bool acknowledgement = false;
    std::string line;
    int64_t sequence = -1;  // -1 when the 4 bytes after the line's NUL are missing
};
std::optional<ChatDatagram> ParseChat(std::string_view datagram);

struct ShortMessageDatagram {
    std::string identity;
    std::string message;
};
std::optional<ShortMessageDatagram> ParseShortMessage(std::string_view datagram);

// Entries of a ConferenceList; a cut-off last entry is left out.
std::vector<ConferenceEntry> ParseConferenceList(std::string_view datagram);

struct ConferenceJoinDatagram {
    int step = 0;
    std::string identity;  // steps 0 and 1
};
std::optional<ConferenceJoinDatagram> ParseConferenceJoin(std::string_view datagram);

struct RegisterDatagram {
    std::string identity;
    std::string password;
    std::array<uint8_t, 4> local_ip{};
    uint16_t port = 0;
};
// Identity and password are cut to `field`; a server that must tell a too-long identity from a
// full-length one passes a larger field.
std::optional<RegisterDatagram> ParseRegister(std::string_view datagram, size_t field = kNameField);

// The name a Lookup asks for, whole (up to its NUL or the datagram's end, never cut to a field),
// so that the reply can carry it back byte for byte; empty for a Lookup without a name.
std::string ParseLookup(std::string_view datagram);

// The signed result byte of a RegisterReply.
std::optional<int> ParseRegisterReply(std::string_view datagram);

struct LookupReplyDatagram {
    bool found = false;
    PeerAddress address;
    std::string name;
};
std::optional<LookupReplyDatagram> ParseLookupReply(std::string_view datagram);

// Whole frames of an Audio datagram's payload (after its CodecByte); a partial last frame is
// dropped rather than read past the datagram.
size_t WholeFrames(std::string_view datagram, size_t frame_size);

}  // namespace voxling
