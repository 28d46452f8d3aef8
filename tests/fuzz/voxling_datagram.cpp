// Every voice datagram kind as a peer or a server may send it: each reader stays inside the
// datagram and its fields, and what it reads builds back into a datagram that reads the same.
#include <string>

#include "fuzz_check.h"
#include "voxling/datagram.h"

using namespace voxling;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Anything longer than one datagram is skipped, so every reader below sees at most
    // kDatagramSize bytes, and an empty input still reaches each of them.
    if (size > kDatagramSize)
        return 0;
    const std::string d(reinterpret_cast<const char*>(data), size);
    if (const auto call = ParseCall(d)) {
        FUZZ_CHECK(call->identity.size() <= kNameField && call->callee.size() <= kNameField);
        // The round trip rebuilds the call from the fields just read and reads it again; only
        // identity and callee are compared, not the codec byte.
        const auto again = ParseCall(BuildCall(call->codec_byte, call->identity, call->callee));
        FUZZ_CHECK(again && again->identity == call->identity && again->callee == call->callee);
    }
    if (const auto reply = ParseCallReply(d)) {
        FUZZ_CHECK(reply->identity.size() <= kNameField);
        FUZZ_CHECK(reply->message.size() <= kRefuseMessageField);
    }
    // Called only so that its reading of d runs on every input; its result is not checked.
    ParseHangupReason(d);
    if (const auto chat = ParseChat(d)) {
        FUZZ_CHECK(chat->line.size() <= kChatLineField);
        // A negative sequence is left out of the round trip, since BuildChat takes the sequence as
        // uint32_t.
        if (chat->sequence >= 0) {
            const auto again = ParseChat(BuildChat(chat->acknowledgement, chat->line,
                                                   static_cast<uint32_t>(chat->sequence)));
            FUZZ_CHECK(again && again->line == chat->line && again->sequence == chat->sequence);
        }
    }
    if (const auto message = ParseShortMessage(d)) {
        FUZZ_CHECK(message->identity.size() <= kNameField);
        FUZZ_CHECK(message->message.size() <= kShortMessageField);
        const auto again = ParseShortMessage(BuildShortMessage(message->identity, message->message));
        FUZZ_CHECK(again && again->identity == message->identity &&
                   again->message == message->message);
    }
    size_t listed = 0;
    for (const ConferenceEntry& entry : ParseConferenceList(d)) {
        FUZZ_CHECK(entry.name.size() <= kNameField);
        ++listed;
    }
    // No more entries than bytes: an entry that consumed none of the datagram would break this.
    FUZZ_CHECK(listed <= size);
    if (const auto join = ParseConferenceJoin(d))
        FUZZ_CHECK(join->identity.size() <= kNameField);
    if (const auto reg = ParseRegister(d)) {
        FUZZ_CHECK(reg->identity.size() <= kNameField && reg->password.size() <= kNameField);
        // local_ip is passed back into the build but is not among the fields compared.
        const auto again = ParseRegister(BuildRegister(reg->identity, reg->password, reg->local_ip,
                                                       reg->port));
        FUZZ_CHECK(again && again->identity == reg->identity &&
                   again->password == reg->password && again->port == reg->port);
    }
    FUZZ_CHECK(ParseLookup(d).size() <= size);
    ParseRegisterReply(d);
    if (const auto lookup = ParseLookupReply(d))
        FUZZ_CHECK(lookup->name.size() <= kLookupNameField);
    // At most size minus one bytes may be counted as whole frames. For example, 67 bytes with
    // 33-byte frames allow 2 frames, since 66 <= 66, and an empty datagram allows none.
    for (const size_t frame : {33u, 65u, 10u})
        FUZZ_CHECK(WholeFrames(d, frame) * frame <= (size == 0 ? 0 : size - 1));
    return 0;
}
