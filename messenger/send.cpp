// Sending: the checks before a message leaves, the datagram itself, the local echo and pop-down,
// the broadcast to the user buttons, and recovering the last text.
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

constexpr size_t kLineBreakSearch = 3;  // a final line break lies within the last characters

// Enter inserts CR LF before the send runs: a CR among the last three characters goes, with
// the character after it.
std::string WithoutFinalLineBreak(const std::string& text) {
    const size_t from = text.size() > kLineBreakSearch ? text.size() - kLineBreakSearch : 0;
    const size_t cr = text.find('\r', from);
    if (cr == std::string::npos)
        return text;
    std::string shortened = text;
    shortened.erase(cr, 2);
    return shortened;
}

}  // namespace

void Messenger::SendFromPicker() {
    SendText(EntryDestination(state_.address_book.CurrentText(), *hooks_.resolver));
}

void Messenger::SendToButton(int n) {
    if (n < 1 || n > static_cast<int>(kUserButtonCount))
        return;
    const UserButton& button = state_.user_buttons.At(n);
    if (button.Blank()) {
        StatusBeep(Text(kButtonIsBlank));
        return;
    }
    // Greyed so that a second click cannot start a second send meanwhile.
    view_.EnableUserButton(n, false);
    SendText(button.address);
    view_.EnableUserButton(n, true);
}

void Messenger::SendText(const std::string& destination) {
    BusyScope busy(state_.busy_flag);
    // Sending shows the user is here: the countdown starts again and the away text is off.
    GoAway();
    state_.settings.away_now = 0;

    if (view_.SendWindowText().empty()) {
        StatusBeep(Text(kNothingToSend));
        return;
    }
    const std::string name = view_.NameBoxText();
    const std::string trimmed_name = TrimSpaces(name);
    if (trimmed_name.empty() || trimmed_name.find(kDefaultUserName) != std::string::npos) {
        view_.ShowMessage(Text(kNameMissing));
        return;
    }
    if (state_.own_address.empty() || state_.own_address == kNoWanAddress) {
        view_.ShowMessage(Text(kOwnAddressMissing));
        return;
    }
    if (destination.empty()) {
        view_.ShowMessage(Text(kCannotResolve));
        return;
    }
    if (state_.LanMode() && !IsPrivateAddress(destination)) {
        view_.ShowMessage(Text(kLanModeRefusal));
        return;
    }
    if (!state_.LanMode() && IsPrivateAddress(destination)) {
        view_.ShowMessage(Text(kWanModeRefusal));
        return;
    }
    if (!ConnectMessageSocket(destination)) {
        StatusBeep(Text(kConnectionFailed));
        return;
    }
    if (state_.conversation.cloak) {
        state_.conversation.cloak = false;
        view_.SetMenuCaption(MenuCommand::kCloak, Text(kCloakOffCaption));
    }
    state_.own_address = PadField(state_.own_address, kFieldWidth);

    const std::string typed = view_.SendWindowText();
    const std::string text = WithoutFinalLineBreak(typed);
    if (text != typed)
        view_.SetSendWindowText(text);
    state_.conversation.last_sent = text;

    if (SendMessageDatagram(text, destination) < 0) {
        StatusBeep(Text(kSendFailed));
        return;
    }
    view_.ShowStatus(Text(kWaitingOnEcho));
    if (state_.settings.local_echo == 2)
        AppendChatLine(StampPrefix() + BracketName(name) + " " + TrimSpaces(text));
    if (state_.settings.pop_up == 1 && state_.settings.pop_down == 1)
        view_.MinimiseMainWindow();
    ClearSendWindow();
    view_.FocusSendWindow();
}

bool Messenger::ConnectMessageSocket(const std::string& destination) {
    const int32_t port = state_.RemotePorts().p1;
    return port >= 0 && port <= 65535 &&
           state_.sockets.send_socket1.Connect(destination, static_cast<uint16_t>(port));
}

int Messenger::SendMessageDatagram(const std::string& text, const std::string& destination) {
    const std::string name = view_.NameBoxText();
    std::string payload = MessagePayload(name, text);
    const std::string header = BuildHeader(state_.own_address, name);
    if (private_ && private_->IsPrivate(destination)) {
        // To a private contact the message goes sealed; the legacy cipher does not apply.
        const std::optional<std::string> sealed = private_->Seal(
            private_wire::Kind::kMessage, destination, header, BracketName(name), payload);
        if (!sealed)
            return -1;
        state_.outgoing_datagram = *sealed;
    } else {
        if (state_.Encryption())
            Scramble(payload, state_.own_key);
        state_.outgoing_datagram = AssembleDatagram(header, payload);
    }
    state_.conversation.echo_sent_ms = static_cast<double>(clock_.NowMs());

    // A socket that is not writable sends nothing and reports nothing: no echo will come.
    const int sent = SendWhenWritable(state_.sockets.send_socket1, state_.outgoing_datagram);
    state_.outgoing_datagram.clear();
    return sent;
}

std::string Messenger::StampPrefix() {
    return state_.settings.time_stamps == 1 ? TimeNow() + " " : std::string();
}

void Messenger::SendToAll() {
    BusyScope busy(state_.busy_flag);
    const MessengerView::Answer answer =
        view_.AskYesNoCancel(Text(kBroadcastQuestion), Text(kBroadcastCaption));
    int first = 1;
    int last = 3;
    if (answer == MessengerView::Answer::kNo) {
        first = 4;
        last = 5;
    }
    if (answer == MessengerView::Answer::kCancel) {
        view_.ShowStatus(Text(kBroadcastCancelled));
    } else {
        for (int n = first; n <= last; ++n) {
            const UserButton& button = state_.user_buttons.At(n);
            if (button.Blank())
                continue;
            view_.EnableUserButton(n, false);
            BroadcastOne(button.address);
            view_.EnableUserButton(n, true);
        }
    }
    ClearSendWindow();
    view_.FocusSendWindow();
}

void Messenger::BroadcastOne(const std::string& destination) {
    if (!ConnectMessageSocket(destination)) {
        StatusBeep(Text(kBroadcastFailedLead) + destination + Text(kBroadcastFailedEnd));
        return;
    }
    // The header pads the own address; unlike a send, a broadcast leaves it as it is held.
    const std::string text = view_.SendWindowText();
    state_.conversation.last_sent = text;
    SendMessageDatagram(text, destination);
}

void Messenger::RecoverSent() {
    view_.InsertSendText(state_.conversation.last_sent);
}

void Messenger::ResendLast() {
    RecoverSent();
    SendFromPicker();
}

void Messenger::ClearSendWindow() {
    view_.SetSendWindowText("");
    if (!state_.conversation.keep_send_font)
        view_.ApplySendWindowStyle();
}
