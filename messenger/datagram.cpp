// The two datagrams copies exchange over UDP: a message and its echo.
#include "messenger/datagram.h"

#include "addressbook/address_entry.h"
#include "common/line_split.h"
#include "common/text.h"
#include "messenger/texts.h"

namespace {

std::string Bytes(std::string_view datagram, size_t first, size_t count) {
    if (first >= datagram.size()) return {};
    return std::string(datagram.substr(first, count));
}

std::string UsersReply(const EchoContext& context) {
    std::string list;
    for (const UserButtonEntry& button : context.buttons) {
        if (button.caption.empty()) continue;
        list += button.address + "  " + button.caption + std::string(kCrLf);
    }
    if (list.empty()) return std::string(kNoCurrentUsers) + std::string(kCrLf);
    std::string reply = std::string(kCrLf) + std::string(kCrLf);
    reply += BracketName(context.own_name) + std::string(kUsersReplyTitle) + std::string(kCrLf) +
             std::string(kCrLf);
    reply += list;
    reply += kCrLf;
    return reply;
}

}  // namespace

std::string BuildHeader(std::string_view own_address, std::string_view name) {
    return MakeEntry(own_address, BracketName(name));
}

std::string MessagePayload(std::string_view name, std::string_view text) {
    // The brackets shield the name's own spaces from trimming, so the trimmed name field is
    // always the bracketed name.
    return " " + BracketName(name) + " " + std::string(text);
}

std::string AssembleDatagram(std::string_view header, std::string_view payload) {
    std::string datagram = std::string(header) + std::string(payload);
    if (datagram.size() > kMaxDatagram) datagram.resize(kMaxDatagram);
    return datagram;
}

ParsedDatagram ParseDatagram(std::string_view datagram) {
    ParsedDatagram parsed;
    parsed.address = TrimSpaces(Bytes(datagram, 0, kFieldWidth));
    // The name goes into the chat, the address book, the buttons and status texts: a control
    // character there would break a line or a file, so it counts as a space before trimming.
    parsed.name_field = TrimSpaces(ControlsToSpaces(Bytes(datagram, kFieldWidth, kFieldWidth)));
    parsed.payload = Bytes(datagram, kHeaderSize, std::string_view::npos);
    return parsed;
}

EchoPayload ChooseEchoPayload(const EchoContext& context) {
    EchoPayload echo{context.deciphered_payload, true};
    if (context.away) echo = {context.away_text + context.received_payload, false};

    const std::string head =
        UpperAscii(std::string_view(context.deciphered_payload).substr(0, kCommandSearchLength));
    if (head.find(kVersionCommand) != std::string::npos) {
        echo = {std::string(kVersionReplyLead) + std::string(kVersionText) + std::string(kCrLf),
                false};
    }
    if (head.find(kUsersCommand) != std::string::npos) {
        std::string reply = context.sharing ? UsersReply(context)
                                            : std::string(kSharingIsOff) + std::string(kCrLf);
        echo = {std::move(reply), false};
    }
    return echo;
}
