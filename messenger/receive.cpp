// Receiving: a message is filtered, echoed, deciphered, recorded and shown; an echo gives the
// round-trip time and is shown the same way.
#include "addressbook/address_entry.h"
#include "common/text.h"
#include "messenger/cipher.h"
#include "messenger/core_helpers.h"
#include "messenger/datagram.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

// A header's address field is only a claim: anyone can write any address there. What a
// datagram did (echo, address book, buttons, ban) goes by the address it really came from;
// the claim still picks the key, because that is what the sender enciphered with.
struct Sender {
    std::string address;     // where the datagram came from
    std::string name_field;  // trimmed, brackets included
    std::string claimed;     // the trimmed address field
    bool Forged() const { return claimed != address; }
    // What ends the chat line of a forged datagram, so the reader is not misled by its name.
    std::string Mark() const {
        return Forged() ? Text(kSentFromLead) + address + Text(kSentFromEnd) : std::string();
    }
};

Sender SenderOf(const ParsedDatagram& parsed, const ReceivedDatagram& datagram) {
    return {datagram.source_address, parsed.name_field, parsed.address};
}

}  // namespace

bool Messenger::ReceiveMessage(const ReceivedDatagram& datagram) {
    const ParsedDatagram parsed = ParseDatagram(datagram.bytes);
    const Sender sender = SenderOf(parsed, datagram);
    const std::string& banned = state_.conversation.banned_address;
    if (sender.claimed == banned || sender.address == banned) {
        view_.ShowStatus(Text(kBanActivated));
        return true;
    }
    if (const auto part = private_wire::FindPrivatePart(datagram.bytes)) {
        ReceivePrivateMessage(datagram, *part);
        return false;
    }
    const int32_t key = AddressKey(sender.claimed);
    if (!state_.conversation.cloak)
        SendEcho(sender.address, sender.name_field, parsed.payload, key);

    std::string payload = parsed.payload;
    if (state_.Encryption())
        Scramble(payload, key);
    payload = ControlsToSpacesKeepingLines(payload);
    RecordSender(sender.address, sender.name_field);
    // The recorder names a per-user log after the selected entry, which is now the sender's.
    if (state_.settings.auto_record == 1 && hooks_.record_conversation)
        hooks_.record_conversation(payload);

    // The payload opens with a space; time stamps keep it as the separator.
    const std::string text = state_.settings.time_stamps == 1
                                 ? TimeNow() + " " + payload
                                 : (payload.empty() ? payload : payload.substr(1));
    AppendChatLine(text + sender.Mark() + NotPrivateMark(sender.address));
    Announce(kMessageSound);
    return false;
}

void Messenger::EchoNotSent(const std::string& address, const std::string& name_field) {
    view_.ShowStatus(Text(kEchoNotSentLead) + name_field + Text(kEchoAddressJoin) + address);
}

void Messenger::SendEcho(const std::string& address, const std::string& name_field,
                         const std::string& payload, int32_t sender_key, EchoMode mode) {
    if (state_.own_address.empty() || (!state_.LanMode() && IsPrivateAddress(address))) {
        EchoNotSent(address, name_field);
        return;
    }
    const std::string own_name = view_.NameBoxText();
    EchoContext context;
    context.received_payload = payload;
    context.deciphered_payload = payload;
    if (mode == EchoMode::kAnswer && state_.Encryption())
        Scramble(context.deciphered_payload, sender_key);
    context.away = state_.settings.away_now == 1;
    context.away_text = state_.away.text;
    context.sharing = state_.conversation.sharing;
    context.buttons = state_.user_buttons.Entries();
    context.own_name = own_name;
    EchoPayload echo = ChooseEchoPayload(context);
    const std::string header = BuildHeader(state_.own_address, own_name);
    std::string datagram;
    if (mode != EchoMode::kPlain && private_ && private_->IsPrivate(address)) {
        // To a private contact every echo goes sealed, never in the clear.
        const std::optional<std::string> sealed = private_->Seal(
            private_wire::Kind::kEcho, address, header, BracketName(own_name), echo.payload);
        if (!sealed) {
            EchoNotSent(address, name_field);
            return;
        }
        datagram = *sealed;
    } else {
        if (mode == EchoMode::kAnswer && echo.encipher && state_.Encryption())
            Scramble(echo.payload, state_.own_key);
        datagram = AssembleDatagram(header, echo.payload);
    }

    net::UdpSocket& socket = state_.sockets.send_socket2;
    const int32_t port = state_.RemotePorts().p2;
    if (port < 0 || port > 65535 || !socket.Connect(address, static_cast<uint16_t>(port))) {
        EchoNotSent(address, name_field);
        return;
    }
    const int sent = SendWhenWritable(socket, datagram);
    if (sent > 0) {
        view_.ShowStatus(Text(kEchoSentLead) + name_field + Text(kEchoAddressJoin) + address);
    } else {
        EchoNotSent(address, name_field);
    }
}

void Messenger::ReceiveEcho(const ReceivedDatagram& datagram) {
    if (const auto part = private_wire::FindPrivatePart(datagram.bytes)) {
        ReceivePrivateEcho(datagram, *part);
        return;
    }
    double rtt = static_cast<double>(clock_.NowMs()) - state_.conversation.echo_sent_ms;
    // On a local network the poll pass's own 50 ms wait would make up most of the time shown.
    if (state_.LanMode())
        rtt -= kLanRttAllowanceMs;

    const ParsedDatagram parsed = ParseDatagram(datagram.bytes);
    const Sender sender = SenderOf(parsed, datagram);
    std::string payload = parsed.payload;
    if (state_.Encryption())
        Scramble(payload, AddressKey(sender.claimed));
    payload = ControlsToSpacesKeepingLines(payload);

    std::string& status = state_.conversation.last_echo_status;
    status = Text(kEchoStatusLead) + sender.name_field + Text(kEchoStatusAddress) + sender.address +
             Text(kEchoStatusRtt) + PlainNumber(rtt) + Text(kEchoStatusEnd);
    view_.ShowStatus(status);
    RecordSender(sender.address, sender.name_field);

    const std::string line = sender.name_field + Text(kEchoLineJoin) + payload;
    if (state_.settings.auto_record == 1 && hooks_.record_conversation)
        hooks_.record_conversation(Text(kEchoLineStampedLead) + line);
    AppendChatLine((state_.settings.time_stamps == 1 ? TimeNow() + Text(kEchoLineStampedLead) + line
                                                     : Text(kEchoLineLead) + line) +
                   sender.Mark() + NotPrivateMark(sender.address));
    Announce(kEchoSound);
}

void Messenger::RecordSender(const std::string& address, const std::string& name_field) {
    book_operations_->RecordSender(address, name_field, state_.LanMode());
    ShowAddressBook();
    AssignSenderButton(address, name_field);
}

void Messenger::Announce(std::string_view sound) {
    if (state_.settings.sound == 1)
        view_.PlaySoundFile(Text(sound));
    if (state_.settings.pop_up == 1)
        view_.RestoreMainWindow();
}
