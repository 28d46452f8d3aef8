// The own address: the WAN query at start-up and on request, the automatic check, LAN mode, and
// the two name look-ups of the "&Network" menu.
#include <string>

#include "addressbook/address_entry.h"
#include "common/line_split.h"
#include "common/net.h"
#include "common/text.h"
#include "messenger/cipher.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

// Reports a query into the messenger's state and windows.
class Messenger::WanClient final : public WanAddressClient {
  public:
    // The client keeps a reference to the messenger, so it lives only as long as the query it is
    // handed to; FetchWanAddress builds it on the stack for just that call.
    explicit WanClient(Messenger& messenger) : m_(messenger) {}

    // The query sets and clears the same busy flag that CheckAddressNow sets around its own call.
    void SetBusy(bool busy) override { m_.state_.busy_flag = busy; }
    void ShowStatus(std::string_view text) override { m_.view_.ShowStatus(Text(text)); }
    // The address and the key made from it are replaced together, so the key matches the address
    // the messenger reports.
    void ChunkAddress(const std::string& address) override {
        m_.state_.own_address = address;
        m_.state_.own_key = AddressKey(address);
    }
    void AppendLine(const std::string& line) override { m_.AppendChatLine(line); }

  private:
    Messenger& m_;
};

// Builds the query from the check-IP service entry and hands it, with a client bound to this
// messenger, to the free FetchWanAddress; the leading :: picks that function and not this member.
WanFetchResult Messenger::FetchWanAddress() {
    WanQuery query;
    query.service = state_.services.Service(ServiceId::kCheckIp);
    // A service named by its address needs no look-up; a name goes to the messenger's resolver.
    query.resolve = [this](const std::string& host) {
        return net::IsDottedIPv4(host) ? host : hooks_.resolver->ResolveIPv4(host);
    };
    query.breathe = hooks_.breathe;
    WanClient client(*this);
    return ::FetchWanAddress(query, client, clock_);
}

void Messenger::CheckAddressNow() {
    state_.busy_flag = true;
    view_.StopAddressCheckTimer();
    clock_.SleepMs(kSwitchPauseMs);
    // Copied before the fetch, because ChunkAddress overwrites state_.own_address while the query
    // runs.
    const std::string old_address = state_.own_address;
    FetchWanAddress();
    // The send code pads the address to 15 characters; that is no change.
    if (TrimSpaces(old_address) != TrimSpaces(state_.own_address)) {
        AppendChatLine(TimeNow() + Text(kAddressChangedLead) + state_.own_address + Text(kCrLf));
    } else {
        AppendChatLine(TimeNow() + Text(kAddressUnchangedLine) + Text(kCrLf));
        view_.ShowStatus(Text(kAddressUnchangedStatusLead) + state_.own_address +
                         Text(kAddressUnchangedStatusEnd));
    }
    // Restarted on both branches; it was stopped at the start so that no automatic check fires
    // during this one.
    view_.StartAddressCheckTimer();
    state_.busy_flag = false;
}

// The menu caption is the only record of the mode: it is on unless the caption contains
// kAutoCheckOffWord, so the caption must change whenever the mode does.
bool Messenger::AutoCheckOn() {
    return view_.MenuCaption(MenuCommand::kAutoAddressCheck).find(kAutoCheckOffWord) ==
           std::string::npos;
}

void Messenger::ToggleAutoCheck() {
    state_.busy_flag = true;
    // Turning the mode on arms the timer and greys the manual check; turning it off reverses both.
    if (!AutoCheckOn()) {
        view_.StartAddressCheckTimer();
        view_.SetMenuCaption(MenuCommand::kAutoAddressCheck, Text(kAutoCheckOnCaption));
        view_.EnableMenuItem(MenuCommand::kForceAddressCheck, false);
        view_.ShowStatus(Text(kAutoCheckOn));
    } else {
        view_.StopAddressCheckTimer();
        // Drops any check already marked due, so a tick that came before the stop does not run one
        // later.
        address_check_due_ = false;
        clock_.SleepMs(kSwitchPauseMs);
        view_.EnableMenuItem(MenuCommand::kForceAddressCheck, true);
        view_.SetMenuCaption(MenuCommand::kAutoAddressCheck, Text(kAutoCheckOffCaption));
        view_.ShowStatus(Text(kAutoCheckOff));
    }
    view_.FocusSendWindow();
    state_.busy_flag = false;
}

void Messenger::ForceAddressCheck() {
    // Its menu item is greyed while the automatic check runs; a stray call does nothing then.
    if (AutoCheckOn())
        return;
    view_.StopAddressCheckTimer();
    clock_.SleepMs(kSwitchPauseMs);
    // Greyed so the automatic mode cannot be switched on while the forced check runs.
    view_.EnableMenuItem(MenuCommand::kAutoAddressCheck, false);
    CheckAddressNow();
    // The check re-arms the timer for the automatic mode, which is off.
    view_.StopAddressCheckTimer();
    clock_.SleepMs(kSwitchPauseMs);
    view_.EnableMenuItem(MenuCommand::kAutoAddressCheck, true);
}

void Messenger::ToggleLanMode() {
    // Turning LAN mode off restores the address found at start-up, not the one from the latest WAN
    // check.
    if (!state_.LanMode()) {
        const std::string local = hooks_.local_address();
        state_.settings.lan_mode = 1;
        state_.own_address = local;
        state_.own_key = AddressKey(local);
        view_.SetMenuCaption(MenuCommand::kLanMode, Text(kLanModeOnCaption));
        view_.ShowStatus(Text(kLanModeOnLead) + local);
    } else {
        state_.settings.lan_mode = 0;
        state_.own_address = state_.startup_address;
        state_.own_key = AddressKey(state_.startup_address);
        view_.SetMenuCaption(MenuCommand::kLanMode, Text(kLanModeOffCaption));
        // The key was already built from the start-up address as it was; only the shown address
        // gets the placeholder text.
        if (state_.own_address.empty())
            state_.own_address = Text(kNoWanAddress);
        view_.ShowStatus(Text(kLanModeOffLead) + state_.own_address);
    }
}

void Messenger::ResolveAddressToName() {
    state_.busy_flag = true;
    if (view_.AskYesNo(Text(kResolveAddressQuestion), Text(kResolveAddressCaption))) {
        AppendChatLine(Text(kResolvingAddress));
        // The trimmed address field of the address book's current entry goes to the reverse
        // look-up as it stands.
        const std::string address = TrimSpaces(AddressField(state_.address_book.CurrentText()));
        const std::string name = hooks_.reverse_lookup(address);
        if (!name.empty()) {
            AppendChatLine(Text(kResolvedAddressLead) + address + Text(kResolvesTo) + name +
                           Text(kResolvedEnd));
        } else {
            AppendChatLine(Text(kResolvedAddressLead) + address + Text(kCannotBeResolved));
        }
    } else {
        view_.ShowStatus(Text(kOperationCancelled));
    }
    state_.busy_flag = false;
}

void Messenger::ResolveHostName() {
    state_.busy_flag = true;
    if (view_.AskYesNo(Text(kResolveHostQuestion), Text(kResolveHostCaption))) {
        AppendChatLine(Text(kResolvingHost));
        // Unlike the reverse look-up, this one reads the typed text box; an empty box only sets
        // the status and leaves the box and the focus as they are.
        const std::string typed = view_.AddressBoxText();
        if (typed.empty()) {
            view_.ShowStatus(Text(kNoHostEntered));
        } else {
            const std::string host = TrimSpaces(typed);
            // Goes straight to the resolver even for a dotted address, unlike the resolve step in
            // FetchWanAddress.
            const std::string address = hooks_.resolver->ResolveIPv4(host);
            if (!address.empty()) {
                AppendChatLine(Text(kResolvedHostLead) + host + Text(kResolvesTo) + address +
                               Text(kResolvedEnd));
            } else {
                AppendChatLine(Text(kResolvedHostLead) + host + Text(kCannotBeResolved));
            }
            view_.SetAddressBoxText("");
            view_.FocusSendWindow();
        }
    } else {
        view_.ShowStatus(Text(kOperationCancelled));
    }
    // Cleared on every path, the cancelled one included.
    state_.busy_flag = false;
}
