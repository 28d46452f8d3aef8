// Private messages in the conversation: the dialog's buttons on the picked entry, and private
// datagrams received on either port.
#include "addressbook/address_entry.h"
#include "common/net.h"
#include "common/text.h"
#include "messenger/core_helpers.h"
#include "messenger/datagram.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

using private_wire::Kind;

// An empty address shows the no-address text and kNotPrivate keeps the none text. A private
// contact with a pending key shows the new-key text in place of the private one, and the safety
// number label stays empty when there is no number.
PrivateDialogTexts PrivateDialogTextsOf(const PrivateContactView& view) {
    PrivateDialogTexts texts;
    texts.name = Text(kPrivateNameLead) + view.name_field;
    texts.address =
        Text(kPrivateAddressLead) + (view.address.empty() ? Text(kPrivateNoAddress) : view.address);
    std::string_view state = kPrivateStateNone;
    switch (view.state) {
        case PrivateState::kNotPrivate:
            break;
        case PrivateState::kOffered:
            state = kPrivateStateOffered;
            break;
        case PrivateState::kOfferedToUs:
            state = kPrivateStateOfferedToUs;
            break;
        case PrivateState::kPrivate:
            state = view.key_change ? kPrivateStateNewKey : kPrivateStatePrivate;
            break;
    }
    texts.state = Text(kPrivateStateLead) + Text(state);
    if (!view.safety_number.empty())
        texts.safety_number = Text(kSafetyNumberLead) + view.safety_number;
    return texts;
}

std::pair<std::string, std::string> Messenger::PickedContact() {
    // The address is resolved from the address book's current entry through the resolver hook. The
    // name field has its control characters turned into spaces and its outer spaces trimmed.
    const std::string entry = state_.address_book.CurrentText();
    return {EntryDestination(entry, *hooks_.resolver),
            TrimSpaces(ControlsToSpaces(NameField(entry)))};
}

PrivateContactView Messenger::PrivateContactOfPicker() {
    PrivateContactView view;
    const auto [address, name_field] = PickedContact();
    view.address = address;
    view.name_field = name_field;
    PrivateMessages* messages = Private();
    // Without a private messages object or an address, the view carries only the picker's address
    // and name, and no button flag is set here.
    if (!messages || address.empty())
        return view;
    const PrivateContact* contact = messages->ContactAt(address);
    if (contact) {
        view.state = contact->State();
        view.key_change = !contact->pending_key.empty();
        // The name stored with the contact replaces the picker's.
        if (!contact->name_field.empty())
            view.name_field = contact->name_field;
    }
    view.safety_number = messages->SafetyNumberAt(address);
    // Offer stays possible in every state but private, so an unanswered offer can be sent again.
    // Accept needs their key, either from an offer to us or as a pending new key. Stop needs any
    // record at all.
    view.can_offer = view.state != PrivateState::kPrivate;
    view.can_accept = view.state == PrivateState::kOfferedToUs || view.key_change;
    view.can_stop = view.state != PrivateState::kNotPrivate;
    return view;
}

void Messenger::OnPickedContact(const PrivateStep& step) {
    // The busy flag is held for the whole step. Nothing happens when there is no private messages
    // object or when the entry resolves to no address. The header and bracketed own name are built
    // from the name box as it reads now.
    BusyScope busy(state_.busy_flag);
    const auto [address, name_field] = PickedContact();
    PrivateMessages* messages = Private();
    if (!messages || address.empty())
        return;
    const std::string own_name = view_.NameBoxText();
    ApplyPrivateOutcome(step(*messages, address, name_field,
                             BuildHeader(state_.own_address, own_name), BracketName(own_name)),
                        address);
}

void Messenger::OfferPrivate() {
    OnPickedContact(
        [](PrivateMessages& m, const std::string& address, const std::string& name_field,
           const std::string& header,
           const std::string& own) { return m.Offer(address, name_field, header, own); });
}

void Messenger::AcceptPrivate() {
    OnPickedContact([](PrivateMessages& m, const std::string& address, const std::string&,
                       const std::string& header,
                       const std::string& own) { return m.Accept(address, header, own); });
}

void Messenger::StopPrivate() {
    OnPickedContact([](PrivateMessages& m, const std::string& address, const std::string&,
                       const std::string& header,
                       const std::string& own) { return m.Stop(address, header, own); });
}

void Messenger::ApplyPrivateOutcome(const PrivateMessages::Outcome& outcome,
                                    const std::string& address) {
    // Lines come first, each with the stamp prefix. Then each datagram goes out on send_socket1
    // after ConnectMessageSocket for `address`, and each one that fails beeps on its own.
    for (const std::string& line : outcome.lines)
        AppendChatLine(StampPrefix() + line);
    for (const std::string& datagram : outcome.datagrams) {
        if (!ConnectMessageSocket(address) ||
            SendWhenWritable(state_.sockets.send_socket1, datagram) <= 0) {
            StatusBeep(Text(kConnectionFailed));
        }
    }
    // failed means the step itself could not run, such as when there is no own key pair; it is
    // reported apart from send failures.
    if (outcome.failed)
        StatusBeep(Text(kPrivateMessagesFailed));
}

std::string Messenger::NotPrivateMark(const std::string& address) const {
    // This tests private_ directly, so the mark is empty when that object does not exist or the
    // address is not private.
    return private_ && private_->IsPrivate(address) ? Text(kNotPrivateMark) : std::string();
}

int Messenger::SendWhenWritable(net::UdpSocket& socket, const std::string& datagram) {
    // A socket that reports an error is still passed to Send. A socket that is neither writable
    // nor in error sends nothing and returns 0, which ApplyPrivateOutcome counts as a failed send.
    const net::Readiness ready = socket.Poll();
    return ready.writable || ready.error ? socket.Send(datagram) : 0;
}

void Messenger::ReceivePrivateMessage(const ReceivedDatagram& datagram,
                                      const private_wire::PrivatePart& part) {
    const ParsedDatagram parsed = ParseDatagram(datagram.bytes);
    const std::string& source = datagram.source_address;
    PrivateMessages* messages = Private();
    // Without a private messages object, any private datagram is shown as unreadable.
    if (!messages) {
        AppendChatLine(StampPrefix() + PrivateUnreadableLine(source));
        return;
    }
    if (part.kind == static_cast<char>(Kind::kOffer)) {
        const std::optional<std::string> key = private_wire::OfferedKey(part);
        if (!key) {
            AppendChatLine(StampPrefix() + PrivateUnreadableLine(source));
            return;
        }
        // The offer is echoed with its visible text alone, as any copy would echo it.
        const std::string visible = parsed.payload.substr(0, parsed.payload.find('\0'));
        // No echo goes out while cloaked. The key comes from `part` through OfferedKey and not
        // from the visible text, and an offer without a readable key was shown as unreadable
        // above.
        if (!state_.conversation.cloak)
            SendEcho(source, parsed.name_field, visible, 0, EchoMode::kPlain);
        RecordSender(source, parsed.name_field);
        const std::string own_name = view_.NameBoxText();
        // The sender is recorded before the offer is applied. The own name for any offer sent back
        // is read from the name box now.
        ApplyPrivateOutcome(messages->ReceiveOffer(source, parsed.name_field, *key,
                                                   BuildHeader(state_.own_address, own_name),
                                                   BracketName(own_name)),
                            source);
        Announce(kMessageSound);
        return;
    }
    // Besides offers, only sealed messages and stops are opened; any other kind is shown as
    // unreadable.
    if (part.kind != static_cast<char>(Kind::kMessage) &&
        part.kind != static_cast<char>(Kind::kStop)) {
        AppendChatLine(StampPrefix() + PrivateUnreadableLine(source));
        return;
    }
    const PrivateMessages::Received received =
        messages->ReceiveSealed(datagram.bytes, part, source);
    // A stop, a replay or a failed opening shows the line ReceiveSealed chose; only an opened
    // message goes on.
    if (received.opening != PrivateMessages::Opening::kOpened ||
        part.kind != static_cast<char>(Kind::kMessage)) {
        AppendChatLine(StampPrefix() + received.line);
        return;
    }
    // An authentic message: as a plain one is handled, its name taken from the sealed payload's
    // sender, its echo sealed too.
    if (!state_.conversation.cloak)
        SendEcho(source, parsed.name_field, received.payload, 0, EchoMode::kAnswerClear);
    const std::string payload = ControlsToSpacesKeepingLines(received.payload);
    RecordSender(source, parsed.name_field);
    if (state_.settings.auto_record == 1 && hooks_.record_conversation)
        hooks_.record_conversation(payload);
    // With time stamps, the time and a blank lead the payload. Without them, the payload loses its
    // first character, and an empty payload stays empty.
    const std::string text = state_.settings.time_stamps == 1
                                 ? TimeNow() + " " + payload
                                 : (payload.empty() ? payload : payload.substr(1));
    AppendChatLine(text + Text(kPrivateMark));
    Announce(kMessageSound);
}

void Messenger::ReceivePrivateEcho(const ReceivedDatagram& datagram,
                                   const private_wire::PrivatePart& part) {
    // The round trip is taken before parsing and opening, so their time is not counted. In LAN
    // mode a fixed allowance is subtracted, which can leave the value negative.
    double rtt = static_cast<double>(clock_.NowMs()) - state_.conversation.echo_sent_ms;
    if (state_.LanMode())
        rtt -= kLanRttAllowanceMs;
    const ParsedDatagram parsed = ParseDatagram(datagram.bytes);
    const std::string& source = datagram.source_address;
    PrivateMessages* messages = Private();
    // Only the echo kind is accepted on this path; anything else, or a missing private messages
    // object, is shown as unreadable.
    if (!messages || part.kind != static_cast<char>(Kind::kEcho)) {
        AppendChatLine(StampPrefix() + PrivateUnreadableLine(source));
        return;
    }
    const PrivateMessages::Received received =
        messages->ReceiveSealed(datagram.bytes, part, source);
    if (received.opening != PrivateMessages::Opening::kOpened) {
        AppendChatLine(StampPrefix() + received.line);
        return;
    }
    const std::string payload = ControlsToSpacesKeepingLines(received.payload);
    // The status is kept in last_echo_status as well as shown.
    std::string& status = state_.conversation.last_echo_status;
    status = Text(kEchoStatusLead) + parsed.name_field + Text(kEchoStatusAddress) + source +
             Text(kEchoStatusRtt) + PlainNumber(rtt) + Text(kEchoStatusEnd);
    view_.ShowStatus(status);
    RecordSender(source, parsed.name_field);
    const std::string line = parsed.name_field + Text(kEchoLineJoin) + payload;
    // The recorded line always carries the stamped lead. The chat line uses it only when time
    // stamps are on, and then with the time before it.
    if (state_.settings.auto_record == 1 && hooks_.record_conversation)
        hooks_.record_conversation(Text(kEchoLineStampedLead) + line);
    AppendChatLine((state_.settings.time_stamps == 1 ? TimeNow() + Text(kEchoLineStampedLead) + line
                                                     : Text(kEchoLineLead) + line) +
                   Text(kPrivateMark));
    Announce(kEchoSound);
}
