// Datagrams from anyone through the messenger's message and echo handlers (ReceiveMessage,
// ReceiveEcho) on a core with a fake window and clock, from several source addresses and under
// the switches that change what a datagram does. No socket is open, so no echo leaves.
// Oracles: what a peer sent never puts a control character into the address book, the user
// buttons, the chat or the conversation log, and every file the messenger would save reads back
// as what it saved (book entries of 30 characters, 10 button lines, 38 settings lines).
#include <string>
#include <vector>

#include "addressbook/address_book_file.h"
#include "addressbook/address_entry.h"
#include "common/line_split.h"
#include "fakes/messenger_harness.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "messenger/datagram.h"
#include "messenger/settings.h"
#include "messenger/user_buttons.h"

namespace {

constexpr const char* kSources[] = {"127.0.0.1", "203.0.113.5", "198.51.100.3", "10.0.0.9",
                                    "192.168.1.30", "172.20.0.1", "0.0.0.0", "255.255.255.255"};
constexpr int kMostDatagrams = 8;
constexpr std::string_view kChatAllowed = "\r\n\t";

void CheckFiles(MessengerHarness& h) {
    const std::vector<std::string>& entries = h.state.address_book.entries();
    for (const std::string& entry : entries) {
        FUZZ_CHECK(entry.size() == kEntryWidth);
        FUZZ_CHECK(!HasControl(entry));
    }
    FUZZ_CHECK(ParseAddressBook(FormatAddressBook(entries)) == entries);

    const UserButtons& buttons = h.state.user_buttons;
    const std::string buttons_file = buttons.FileText();
    FUZZ_CHECK(SplitCrLfLines(buttons_file).size() == 10);
    UserButtons reloaded;
    reloaded.LoadFileText(buttons_file);
    for (int n = 1; n <= static_cast<int>(kUserButtonCount); ++n) {
        FUZZ_CHECK(reloaded.At(n) == buttons.At(n));
        FUZZ_CHECK(!HasControl(buttons.At(n).caption) && !HasControl(buttons.At(n).address));
        FUZZ_CHECK(buttons.At(n).caption.size() <= kFieldWidth);
    }

    Settings settings = h.state.settings;
    const std::string settings_file = FormatSettings(settings);
    FUZZ_CHECK(SplitCrLfLines(settings_file).size() == 38);
    FUZZ_CHECK(ParseSettings(settings_file) == settings);

    FUZZ_CHECK(!HasControl(h.view.chat, kChatAllowed));
    for (const std::string& line : h.recorded)
        FUZZ_CHECK(!HasControl(line, kChatAllowed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MessengerHarness h("203.0.113.5", "Ann");
    FuzzInput in(data, size);

    // A fresh conversation under the switches the input picks.
    h.view = FakeMessengerView();
    h.view.name_box = "Ann";
    h.recorded.clear();
    h.state.address_book.Assign({});
    h.state.user_buttons.ClearAll();
    const uint8_t switches = in.Byte();
    h.state.settings.encryption = switches & 1;
    h.state.settings.lan_mode = switches >> 1 & 1;
    h.state.settings.away_now = switches >> 2 & 1;
    h.state.settings.time_stamps = (switches >> 3 & 1) ? 1 : 2;
    h.state.settings.auto_record = (switches >> 4 & 1) ? 1 : 2;
    h.state.conversation.cloak = (switches >> 5 & 1) != 0;
    h.state.conversation.sharing = (switches >> 6 & 1) != 0;
    h.state.conversation.banned_address = (switches >> 7 & 1) ? "10.0.0.9" : "000.000.000.000";
    h.state.away.text = "AWAY!\r\n";

    for (int n = 0; n < kMostDatagrams && !in.Empty(); ++n) {
        const uint8_t choice = in.Byte();
        std::string source = kSources[choice & 7];
        if (choice & 8)
            source = "127.0.0." + std::to_string(in.Byte());
        std::string datagram = in.Until("\xFF\xFE");
        if (datagram.size() > kMaxDatagram)
            datagram.resize(kMaxDatagram);
        h.clock.Advance(choice >> 4);
        if (choice & 0x80)
            h.core->ReceiveEcho({datagram, source, 0});
        else
            h.core->ReceiveMessage({datagram, source, 0});
        CheckFiles(h);
    }
    return 0;
}
