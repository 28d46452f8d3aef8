// Building and bounded reading of the voice protocol's datagrams.
#include "voxling/datagram.h"

#include <algorithm>

namespace voxling {
namespace {

// Turns each message of the voice protocol into a byte string and reads received ones back, with
// every read bounded by the datagram's size. Each datagram starts with one Kind byte, often
// followed by a sub-kind or codec byte. Texts travel NUL-terminated, ports and addresses
// big-endian, and chat sequence numbers little-endian. Builders cut texts at an inner NUL; parsers
// return nullopt or an empty result when the fixed part is too short, and clip each text to its
// field limit.
char Byte(uint8_t value) {
    return static_cast<char>(value);
}
uint8_t At(std::string_view datagram, size_t i) {
    return static_cast<uint8_t>(datagram[i]);
}

void AppendText(std::string& out, std::string_view text) {
    // A NUL inside the text would end it early on the receiving side; send what the peer reads.
    out.append(text.substr(0, std::min(text.find('\0'), text.size())));
    out.push_back('\0');
}

// High byte first: port 5004 (0x138C) becomes 0x13, 0x8C.
void AppendPort(std::string& out, uint16_t port) {
    out.push_back(Byte(static_cast<uint8_t>(port >> 8)));
    out.push_back(Byte(static_cast<uint8_t>(port & 0xFF)));
}

void AppendIp(std::string& out, const std::array<uint8_t, 4>& ip) {
    for (const uint8_t b : ip)
        out.push_back(Byte(b));
}

// No bounds check here: callers must make sure offset + 4 <= size.
std::array<uint8_t, 4> ReadIp(std::string_view datagram, size_t offset) {
    return {At(datagram, offset), At(datagram, offset + 1), At(datagram, offset + 2),
            At(datagram, offset + 3)};
}

uint16_t ReadPort(std::string_view datagram, size_t offset) {
    return static_cast<uint16_t>((At(datagram, offset) << 8) | At(datagram, offset + 1));
}

std::string WithIdentity(Kind kind, ReplyKind reply, std::string_view identity) {
    std::string out{Byte(static_cast<uint8_t>(kind)), Byte(static_cast<uint8_t>(reply))};
    AppendText(out, identity);
    return out;
}

std::string CodecReply(ReplyKind reply, uint8_t codec_byte, std::string_view identity) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kCallReply)), Byte(static_cast<uint8_t>(reply)),
                    Byte(codec_byte)};
    AppendText(out, identity);
    return out;
}

}  // namespace

// Layout: Kind, codec byte, identity and NUL, then the callee with its own NUL only when one is
// given; ParseCall reads an absent callee as empty.
std::string BuildCall(uint8_t codec_byte, std::string_view identity, std::string_view callee) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kCall)), Byte(codec_byte)};
    AppendText(out, identity);
    if (!callee.empty())
        AppendText(out, callee);
    return out;
}

std::string BuildAlerting(uint8_t codec_byte, std::string_view identity) {
    return CodecReply(ReplyKind::kAlerting, codec_byte, identity);
}

std::string BuildAccept(uint8_t codec_byte, std::string_view identity) {
    return CodecReply(ReplyKind::kAccept, codec_byte, identity);
}

std::string BuildRefuse(std::string_view identity, std::string_view message) {
    std::string out = WithIdentity(Kind::kCallReply, ReplyKind::kRefuse, identity);
    // An empty message is left out entirely, so the reply ends right after the identity's NUL and
    // reads back with an empty message.
    if (!message.empty())
        AppendText(out, message);
    return out;
}

std::string BuildNoCodec(std::string_view identity) {
    return WithIdentity(Kind::kCallReply, ReplyKind::kNoCodec, identity);
}

std::string BuildBusy(std::string_view identity) {
    return WithIdentity(Kind::kCallReply, ReplyKind::kBusy, identity);
}

// Three bytes; the third is 1 for fallback and 0 otherwise, and ParseCallReply treats any non-zero
// value as fallback.
std::string BuildAcceptAck(bool fallback) {
    return {Byte(static_cast<uint8_t>(Kind::kCallReply)),
            Byte(static_cast<uint8_t>(ReplyKind::kAcceptAck)), Byte(fallback ? 1 : 0)};
}

std::string BuildHangup(uint8_t reason) {
    return {Byte(static_cast<uint8_t>(Kind::kHangup)), Byte(reason)};
}

std::string BuildShortHangup() {
    return {Byte(static_cast<uint8_t>(Kind::kHangup))};
}

// For example, sequence 0x01020304 ends the datagram with 04 03 02 01.
std::string BuildChat(bool acknowledgement, std::string_view line, uint32_t sequence) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kChat)), Byte(acknowledgement ? 1 : 0)};
    AppendText(out, line);
    for (int shift = 0; shift < 32; shift += 8)  // little-endian, unlike addresses
        out.push_back(Byte(static_cast<uint8_t>(sequence >> shift)));
    return out;
}

std::string BuildShortMessage(std::string_view identity, std::string_view message) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kShortMessage))};
    AppendText(out, identity);
    AppendText(out, message);
    return out;
}

std::string BuildShortMessageReply(uint8_t result) {
    return {Byte(static_cast<uint8_t>(Kind::kShortMessageReply)), Byte(result)};
}

std::string BuildKeepAlive() {
    return {Byte(static_cast<uint8_t>(Kind::kKeepAlive))};
}

std::string BuildConferenceJoin(int step, std::string_view identity) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kConferenceJoin)),
                    Byte(static_cast<uint8_t>(step))};
    if (step != 2)
        AppendText(out, identity);
    return out;
}

std::string BuildRegister(std::string_view identity, std::string_view password,
                          const std::array<uint8_t, 4>& local_ip, uint16_t port) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kRegister))};
    AppendText(out, identity);
    AppendText(out, password);
    AppendIp(out, local_ip);
    AppendPort(out, port);
    return out;
}

// The signed result travels as its raw byte, so -1 goes out as 0xFF and ParseRegisterReply
// sign-extends it back.
std::string BuildRegisterReply(int8_t result) {
    return {Byte(static_cast<uint8_t>(Kind::kRegisterReply)), static_cast<char>(result)};
}

std::string BuildLookup(std::string_view name) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kLookup))};
    AppendText(out, name);
    return out;
}

std::string BuildLookupFound(const PeerAddress& address, std::string_view name) {
    // Status 0 means found; the address fills bytes 2-7 and the name starts at byte 8, as
    // ParseLookupReply expects.
    std::string out{Byte(static_cast<uint8_t>(Kind::kLookupReply)), Byte(0)};
    AppendIp(out, address.ip);
    AppendPort(out, address.port);
    AppendText(out, name);
    return out;
}

std::string BuildLookupNotFound(uint8_t status) {
    return {Byte(static_cast<uint8_t>(Kind::kLookupReply)), Byte(status)};
}

std::string BuildLookupNotFound(uint8_t status, std::string_view name) {
    std::string out = BuildLookupNotFound(status);
    AppendIp(out, {});
    AppendPort(out, 0);
    AppendText(out, name);
    return out;
}

std::string BuildConferenceList(const std::vector<ConferenceEntry>& entries) {
    std::string out{Byte(static_cast<uint8_t>(Kind::kConferenceList))};
    for (const ConferenceEntry& entry : entries) {
        // Each entry costs 4 address bytes, 2 port bytes and a NUL, hence the 7. The first entry
        // that would pass kConferenceListLimit ends the list, and all later ones are dropped, even
        // shorter ones.
        if (out.size() + entry.name.size() + 7 > kConferenceListLimit)
            break;
        AppendIp(out, entry.address.ip);
        AppendPort(out, entry.address.port);
        AppendText(out, entry.name);
    }
    return out;
}

// consumed counts the bytes used including the NUL, or the rest of the datagram when no NUL
// follows, and it ignores field. For example, "abc\0x" at offset 0 with field 2 gives "ab" and
// consumed 4.
std::string ReadText(std::string_view datagram, size_t offset, size_t field, size_t* consumed) {
    // An offset past the end gives empty text and nothing consumed, so a missing field reads as
    // empty.
    if (offset >= datagram.size()) {
        if (consumed)
            *consumed = 0;
        return {};
    }
    const std::string_view rest = datagram.substr(offset);
    const size_t nul = rest.find('\0');
    const size_t length = nul == std::string_view::npos ? rest.size() : nul;
    if (consumed)
        *consumed = nul == std::string_view::npos ? rest.size() : nul + 1;
    return std::string(rest.substr(0, std::min(length, field)));
}

std::optional<CallDatagram> ParseCall(std::string_view datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    CallDatagram call;
    call.codec_byte = At(datagram, 1);
    size_t used = 0;
    call.identity = ReadText(datagram, 2, kNameField, &used);
    call.callee = ReadText(datagram, 2 + used, kNameField);
    return call;
}

std::optional<CallReplyDatagram> ParseCallReply(std::string_view datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    const uint8_t kind = At(datagram, 1);
    // Only sub-kind bytes between the values of kAlerting and kAcceptAck pass to the cast below.
    if (kind < static_cast<uint8_t>(ReplyKind::kAlerting) ||
        kind > static_cast<uint8_t>(ReplyKind::kAcceptAck))
        return std::nullopt;
    CallReplyDatagram reply;
    reply.kind = static_cast<ReplyKind>(kind);
    switch (reply.kind) {
        case ReplyKind::kAlerting:
        case ReplyKind::kAccept:
            if (datagram.size() < 3)
                return std::nullopt;
            reply.codec_byte = At(datagram, 2);
            reply.identity = ReadText(datagram, 3, kNameField);
            break;
        case ReplyKind::kRefuse: {
            size_t used = 0;
            reply.identity = ReadText(datagram, 2, kNameField, &used);
            // The message starts after the identity's NUL; with no NUL that offset is past the
            // end, and the message comes back empty.
            reply.message = ReadText(datagram, 2 + used, kRefuseMessageField);
            break;
        }
        case ReplyKind::kNoCodec:
        case ReplyKind::kBusy:
            reply.identity = ReadText(datagram, 2, kNameField);
            break;
        case ReplyKind::kAcceptAck:
            if (datagram.size() < 3)
                return std::nullopt;
            reply.fallback = At(datagram, 2) != 0;
            break;
    }
    return reply;
}

uint8_t ParseHangupReason(std::string_view datagram) {
    return datagram.size() >= 2 ? At(datagram, 1) : kHangupNormal;
}

std::optional<ChatDatagram> ParseChat(std::string_view datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    ChatDatagram chat;
    // Only a second byte of exactly 1 marks an acknowledgement.
    chat.acknowledgement = At(datagram, 1) == 1;
    size_t used = 0;
    chat.line = ReadText(datagram, 2, kChatLineField, &used);
    const size_t at = 2 + used;
    // Only a line that really ended in a NUL can have a sequence number behind it.
    if (used > 0 && datagram[at - 1] == '\0' && at + 4 <= datagram.size()) {
        uint32_t sequence = 0;
        // Reads the four bytes highest first, undoing BuildChat's little-endian order; without
        // them, chat.sequence keeps its default.
        for (int i = 3; i >= 0; --i)
            sequence = (sequence << 8) | At(datagram, at + static_cast<size_t>(i));
        chat.sequence = sequence;
    }
    return chat;
}

std::optional<ShortMessageDatagram> ParseShortMessage(std::string_view datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    ShortMessageDatagram message;
    size_t used = 0;
    message.identity = ReadText(datagram, 1, kNameField, &used);
    message.message = ReadText(datagram, 1 + used, kShortMessageField);
    return message;
}

std::vector<ConferenceEntry> ParseConferenceList(std::string_view datagram) {
    std::vector<ConferenceEntry> entries;
    size_t at = 1;
    // A new entry needs 6 address and port bytes plus at least one name byte, which also keeps
    // ReadIp and ReadPort inside the datagram; shorter leftovers are ignored.
    while (at + 6 < datagram.size()) {
        ConferenceEntry entry;
        entry.address.ip = ReadIp(datagram, at);
        entry.address.port = ReadPort(datagram, at + 4);
        size_t used = 0;
        entry.name = ReadText(datagram, at + 6, kNameField, &used);
        entries.push_back(std::move(entry));
        // The loop condition makes used at least 1, so at always advances.
        at += 6 + used;
    }
    return entries;
}

std::optional<ConferenceJoinDatagram> ParseConferenceJoin(std::string_view datagram) {
    if (datagram.size() < 2 || At(datagram, 1) > 2)
        return std::nullopt;
    ConferenceJoinDatagram join;
    join.step = At(datagram, 1);
    if (join.step != 2)
        join.identity = ReadText(datagram, 2, kNameField);
    return join;
}

std::optional<RegisterDatagram> ParseRegister(std::string_view datagram, size_t field) {
    RegisterDatagram registration;
    size_t used_identity = 0;
    size_t used_password = 0;
    registration.identity = ReadText(datagram, 1, field, &used_identity);
    registration.password = ReadText(datagram, 1 + used_identity, field, &used_password);
    const size_t at = 1 + used_identity + used_password;
    // Both texts must end in a real NUL, and six address and port bytes must follow; a text
    // clipped only by field still passes, since used counts the whole text.
    if (used_identity == 0 || used_password == 0 || datagram[at - 1] != '\0' ||
        datagram[1 + used_identity - 1] != '\0' || at + 6 > datagram.size())
        return std::nullopt;
    registration.local_ip = ReadIp(datagram, at);
    registration.port = ReadPort(datagram, at + 4);
    return registration;
}

std::string ParseLookup(std::string_view datagram) {
    return ReadText(datagram, 1, datagram.size());
}

std::optional<int> ParseRegisterReply(std::string_view datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    // Cast through int8_t so that a byte of 0xFF comes back as -1, not 255.
    return static_cast<int>(static_cast<int8_t>(At(datagram, 1)));
}

std::optional<LookupReplyDatagram> ParseLookupReply(std::string_view datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    LookupReplyDatagram reply;
    if (At(datagram, 1) != 0)
        return reply;
    // A found reply needs its 8 fixed bytes and at least one name byte.
    if (datagram.size() <= 8)
        return std::nullopt;
    reply.found = true;
    reply.address.ip = ReadIp(datagram, 2);
    reply.address.port = ReadPort(datagram, 6);
    reply.name = ReadText(datagram, 8, kLookupNameField);
    return reply;
}

size_t WholeFrames(std::string_view datagram, size_t frame_size) {
    if (datagram.size() < 2 || frame_size == 0)
        return 0;
    // The first byte is the Kind, so 196 bytes with a frame size of 65 hold (196 - 1) / 65 = 3
    // frames; a partial frame at the end is not counted.
    return (datagram.size() - 1) / frame_size;
}

}  // namespace voxling
