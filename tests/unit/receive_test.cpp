// Receiving: the message handler with its echo in every case, the echo handler, the ban, cloak,
// sharing, sound, pop-up and time-stamp switches, and datagrams whose header names another
// address than the one they came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_book_file.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/text.h"
#include "fakes/messenger_harness.h"
#include "messenger/chat_limit.h"
#include "messenger/cipher.h"
#include "messenger/user_buttons.h"

namespace {

using Lines = std::vector<std::string>;

// Each header is exactly 30 bytes: a 15-byte address field, then a 15-byte name field, both padded
// with spaces. Tests split echoes at offset 30 to separate header from payload.
constexpr const char* kBobHeader = "127.0.0.1      <Bob>          ";  // address, name field
constexpr const char* kAnnHeader = "203.0.113.5    <Ann>          ";  // the receiver's own
// Key used to encipher what Bob sends. The handler reads an incoming payload with the key of the
// address named in its header.
constexpr int32_t kLoopbackKey = 127001;                              // of 127.0.0.1
// Key of the receiver's own address. When encryption is on, her echoes go out enciphered with it,
// whoever sent the message.
constexpr int32_t kOwnKey = 20301135;                                 // of 203.0.113.5

// Scramble works in place, so the text is taken by value and the scrambled copy returned. The
// caller's string stays plain for later comparisons.
std::string Enciphered(std::string text, int32_t key) {
    Scramble(text, key);
    return text;
}

// The receiver (Ann at 203.0.113.5, listening on loopback) and Bob, a peer on 127.0.0.1 that
// gets her echoes.
class ReceiveTest : public ::testing::Test {
  protected:
    // Points the core's outgoing echoes at Bob's ports so NextEcho can catch them. Clears the
    // statuses from setup so StatusText shows only what the test itself caused.
    void SetUp() override {
        h.Monitor();
        h.state.remote_ports = bob.ports();
        h.view.book.statuses.clear();
    }

    // What the message handler does with `datagram` arriving from `source`.
    bool Receive(const std::string& datagram, const std::string& source = "127.0.0.1") {
        // Returns true only when the ban dropped the datagram, as BanDropsByHeaderOrBySource shows
        // case by case.
        return h.core->ReceiveMessage({datagram, source, 0});
    }
    // ReceiveEcho returns nothing, so echo tests check the view, the state and the record instead.
    void ReceiveEcho(const std::string& datagram, const std::string& source = "127.0.0.1") {
        h.core->ReceiveEcho({datagram, source, 0});
    }
    // Searches the whole event log, not just the latest status, for checks where other events may
    // come after the one wanted.
    bool Has(const std::string& event) const {
        const Lines& e = h.view.book.events;
        return std::find(e.begin(), e.end(), event) != e.end();
    }

    // Ann's address and name make up the 30-byte header that every echo she sends begins with.
    MessengerHarness h{"203.0.113.5", "Ann"};
    LoopbackPeer bob;
};

// ---- The echo, case by case ----

TEST_F(ReceiveTest, EchoPayloadInEveryCase) {
    // One message from Bob per case, under the receiver's switches and buttons, and the exact
    // payload of the echo he gets back.
    struct Case {
        const char* name;
        bool encryption;  // both sides
        bool away;
        bool sharing;
        // Each button is a name line followed by an address line. Empty lines leave a button
        // unused, and /USERS lists the used ones as address, two spaces, name, in button order.
        const char* buttons_file;  // "QuibblyB.cfg" of the receiver
        const char* text;          // what Bob typed
        std::string echo_payload;  // plain, as Bob's copy shows it
        bool echo_enciphered;      // with the receiver's key
    } cases[] = {
        {"normal", false, false, false, "", "hi", " <Bob> hi", false},
        {"normal, both enciphering", true, false, false, "", "hi", " <Bob> hi", true},
        {"away: the away text, then the payload as received", false, true, false, "", "hi",
         "AWAY!\r\n <Bob> hi", false},
        {"/VERSION in any case", false, false, false, "", "/version",
         " Remote Quibbly Version is v6.04\r\n", false},
        {"/VERSION while away", false, true, false, "", "/VERSION",
         " Remote Quibbly Version is v6.04\r\n", false},
        {"/VERSION enciphered: the reply goes out plain", true, false, false, "", "/VERSION",
         " Remote Quibbly Version is v6.04\r\n", false},
        {"/USERS, sharing on, only button 2 in use", false, false, true,
         "\r\n\r\n<Cy>\r\n198.51.100.3\r\n", "/USERS",
         "\r\n\r\n<Ann>'s Users are:\r\n\r\n198.51.100.3  <Cy>\r\n\r\n", false},
        {"/USERS, sharing on, two buttons", false, false, true,
         "<Di>\r\n198.51.100.4\r\n\r\n\r\n<Cy>\r\n198.51.100.3\r\n", "/users",
         "\r\n\r\n<Ann>'s Users are:\r\n\r\n198.51.100.4  <Di>\r\n198.51.100.3  <Cy>\r\n\r\n",
         false},
        {"/USERS, sharing on, no buttons", false, false, true, "", "/USERS",
         "Has No Current Users\r\n", false},
        {"/users, sharing off", false, false, false, "<Cy>\r\n198.51.100.3\r\n", "/users",
         "Sorry - Sharing is OFF\r\n", false},
        {"/USERS and /VERSION: the user list wins", false, false, false, "", "/VERSION /USERS",
         "Sorry - Sharing is OFF\r\n", false},
        {"beyond the first 25 characters a command is text", false, false, false, "",
         "0123456789 /VERSION", " <Bob> 0123456789 /VERSION", false},
    };
    // In the last case the payload " <Bob> 0123456789 /VERSION" puts /VERSION at offsets 18 to 25.
    // The first 25 characters therefore end at "/VERSIO", so no command is found and the text is
    // echoed as received.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These settings are integers: 1 means on here, 0 off.
        h.state.settings.encryption = c.encryption ? 1 : 0;
        h.state.settings.away_now = c.away ? 1 : 0;
        // Set on every pass but only used in cases where away_now is 1; then the away text comes
        // before the echoed payload.
        h.state.away.text = "AWAY!\r\n";
        h.state.conversation.sharing = c.sharing;
        // Reloaded each pass so one case's buttons do not carry into the next; the empty file
        // leaves no button in use.
        h.state.user_buttons.LoadFileText(c.buttons_file);
        // The payload begins with a space and the sender's name. A plain echo returns it
        // unchanged, e.g. " <Bob> hi".
        const std::string payload = " <Bob> " + std::string(c.text);
        const std::string sent = c.encryption ? Enciphered(payload, kLoopbackKey) : payload;

        // False: the ban did not drop the message.
        EXPECT_FALSE(Receive(kBobHeader + sent));

        const std::optional<std::string> echo = bob.NextEcho();
        ASSERT_TRUE(echo);
        // The echo's first 30 bytes are the receiver's own header, not the sender's.
        EXPECT_EQ(echo->substr(0, 30), kAnnHeader);
        // An enciphered echo uses the receiver's own key, so Bob reads it with kOwnKey even though
        // he enciphered his message with kLoopbackKey.
        const std::string expected =
            c.echo_enciphered ? Enciphered(c.echo_payload, kOwnKey) : c.echo_payload;
        EXPECT_EQ(echo->substr(30), expected);
        // The status names the trimmed name field and the address the datagram came from.
        EXPECT_EQ(h.view.StatusText(), "Echo sent to <Bob> at 127.0.0.1");
    }
}

// No echo goes out, but the message is still shown.
TEST_F(ReceiveTest, EchoNotSent) {
    // Three ways an echo is held back. In each, the chat still gets the message line.
    struct Case {
        const char* name;
        const char* own_address;
        bool lan_mode;
        bool cloak;
        const char* header;
        const char* source;
        const char* status;  // nothing: the status is left alone
    } cases[] = {
        {"no own address", "", false, false, kBobHeader, "127.0.0.1",
         "Echo not sent to <Bob> at 127.0.0.1"},
        {"private sender outside LAN mode", "203.0.113.5", false, false,
         "10.0.0.5       <Bob>          ", "10.0.0.5", "Echo not sent to <Bob> at 10.0.0.5"},
        {"cloaked", "203.0.113.5", false, true, kBobHeader, "127.0.0.1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty own address means there is no header to send from, so no echo goes out.
        h.state.own_address = c.own_address;
        h.state.settings.lan_mode = c.lan_mode ? 1 : 0;
        h.state.conversation.cloak = c.cloak;
        // 2 switches time stamps off, so the chat line has no clock text to predict.
        h.state.settings.time_stamps = 2;
        h.view.chat_inserts.clear();
        h.view.book.statuses.clear();

        // Without stamps the payload loses its first character, so " <Bob> hi" shows as "<Bob>
        // hi\r\n".
        EXPECT_FALSE(Receive(c.header + std::string(" <Bob> hi"), c.source));

        EXPECT_FALSE(bob.EchoWaiting());
        EXPECT_EQ(h.view.chat_inserts, Lines{"<Bob> hi\r\n"});
        // Cloaking holds the echo back without any status. The other two cases report "Echo not
        // sent" with the source address.
        if (c.status) {
            EXPECT_EQ(h.view.StatusText(), c.status);
        } else {
            EXPECT_TRUE(h.view.statuses().empty());
        }
    }
}

// ---- What a message does here ----

TEST_F(ReceiveTest, MessageIsRecordedShownAndAnnounced) {
    // A fresh harness per case, so the chat, sounds, record and book start empty. With time_stamps
    // 1, " <Bob> hi" keeps its leading space after the stamp and its space, which gives two
    // spaces. An exactly 30-byte datagram has an empty payload and shows as a bare CR LF.
    struct Case {
        const char* name;
        // 1 is on and 2 is off for each switch. Only the first case has them all on, and only it
        // plays inpop.wav, restores the window and records.
        int32_t time_stamps, sound, pop_up, auto_record;
        const char* datagram;
        Lines chat;
        Lines sounds;
        bool restored;
        // The record stores the payload as received, leading space included.
        Lines recorded;
    } cases[] = {
        {"time stamps: the payload's space makes two",
         1,
         1,
         1,
         1,
         "127.0.0.1      <Bob>           <Bob> hi",
         {"14:05:09  <Bob> hi\r\n"},
         {"inpop.wav"},
         true,
         {" <Bob> hi"}},
        {"no time stamps: the first character goes",
         2,
         2,
         2,
         2,
         "127.0.0.1      <Bob>           <Bob> hi",
         {"<Bob> hi\r\n"},
         {},
         false,
         {}},
        {"a time stamp setting below 1 counts as off",
         0,
         2,
         2,
         2,
         "127.0.0.1      <Bob>           <Bob> hi",
         {"<Bob> hi\r\n"},
         {},
         false,
         {}},
        {"exactly 30 bytes: an empty line",
         2,
         2,
         2,
         2,
         "127.0.0.1      <Bob>          ",
         {"\r\n"},
         {},
         false,
         {}},
        {"lines of the text kept",
         2,
         2,
         2,
         2,
         "127.0.0.1      <Bob>           <Bob> a\r\nb",
         {"<Bob> a\r\nb\r\n"},
         {},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh{"203.0.113.5", "Ann"};
        fresh.Monitor();
        fresh.state.remote_ports = bob.ports();
        Settings& s = fresh.state.settings;
        s.time_stamps = c.time_stamps;
        s.sound = c.sound;
        s.pop_up = c.pop_up;
        s.auto_record = c.auto_record;

        // The handler's return value is ignored here; these cases are about display, sound and
        // record, not the ban.
        fresh.core->ReceiveMessage({c.datagram, "127.0.0.1", 0});

        EXPECT_EQ(fresh.view.chat_inserts, c.chat);
        EXPECT_EQ(fresh.view.sounds, c.sounds);
        const Lines& e = fresh.view.book.events;
        // Exactly one "restored" event when the switches are on, none otherwise.
        EXPECT_EQ(std::count(e.begin(), e.end(), "restored"), c.restored ? 1 : 0);
        EXPECT_EQ(fresh.recorded, c.recorded);
        // The sender heads the address book (selected) and holds a user button.
        EXPECT_EQ(fresh.view.picker_entries.front(), kBobHeader);
        // Selection 0 together with the front entry shows the sender's book entry moved to the top
        // and selected.
        EXPECT_EQ(fresh.view.picker_selection, 0u);
        // Button 1 takes the sender's trimmed name and address.
        EXPECT_EQ(fresh.state.user_buttons.At(1), (UserButton{"<Bob>", "127.0.0.1"}));
        // Every case echoes whatever these switches are, and taking the echo leaves Bob's queue
        // empty.
        ASSERT_TRUE(bob.NextEcho());
    }
}

TEST_F(ReceiveTest, PrivateSenderOutsideLanModeGetsNoBookEntry) {
    h.state.settings.time_stamps = 2;
    // A copy of the entries, so the later comparison sees any change.
    const std::vector<std::string> book_before = h.state.address_book.entries();
    Receive("10.0.0.5       <Bob>           <Bob> hi", "10.0.0.5");
    EXPECT_EQ(h.state.address_book.entries(), book_before);
    EXPECT_EQ(h.state.user_buttons.At(1), (UserButton{"<Bob>", "10.0.0.5"}));
    EXPECT_EQ(h.view.chat_inserts, Lines{"<Bob> hi\r\n"});
}

// Bob enciphers with the key of his own address. The handler deciphers with the key of the
// header's address, which is the same here.
TEST_F(ReceiveTest, EncipheredMessageIsReadWithTheSendersKey) {
    h.state.settings.encryption = 1;
    h.state.settings.time_stamps = 2;
    Receive(kBobHeader + Enciphered(" <Bob> secret", kLoopbackKey));
    EXPECT_EQ(h.view.chat_inserts, Lines{"<Bob> secret\r\n"});
}

// An empty address field has key 0: the payload passes unchanged even with encryption on.
TEST_F(ReceiveTest, EmptyAddressFieldHasKeyZero) {
    // The header names no address but the datagram came from 127.0.0.1. Because the two differ,
    // the chat line carries the source mark.
    h.state.settings.encryption = 1;
    h.state.settings.time_stamps = 2;
    Receive("               <Bob>           <Bob> plain");
    EXPECT_EQ(h.view.chat_inserts, Lines{"<Bob> plain [sent from 127.0.0.1]\r\n"});
}

// ---- The ban ----

TEST_F(ReceiveTest, BanDropsByHeaderOrBySource) {
    struct Case {
        const char* name;
        const char* banned;
        const char* datagram;
        const char* source;
        bool dropped;
    } cases[] = {
        {"the header's address", "127.0.0.1", "127.0.0.1      <Bob>           <Bob> hi",
         "127.0.0.1", true},
        {"a forged header from the banned address", "127.0.0.1",
         "203.0.113.9    <Bob>           <Bob> hi", "127.0.0.1", true},
        {"a header naming the banned address, sent from elsewhere", "203.0.113.9",
         "203.0.113.9    <Bob>           <Bob> hi", "127.0.0.1", true},
        {"null ban: an empty address field", "", "", "127.0.0.1", true},
        {"null ban: a datagram with an address passes", "",
         "127.0.0.1      <Bob>           <Bob> hi", "127.0.0.1", false},
        {"ban off: the placeholder address", "000.000.000.000",
         "127.0.0.1      <Bob>           <Bob> hi", "127.0.0.1", false},
    };
    // One harness serves all cases, so the view is cleared and each echo taken before the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.state.conversation.banned_address = c.banned;
        h.view.chat_inserts.clear();
        h.view.sounds.clear();
        h.view.book.statuses.clear();

        // The return value is true exactly when the ban dropped the datagram.
        EXPECT_EQ(Receive(c.datagram, c.source), c.dropped);

        if (c.dropped) {
            // A drop leaves only the alert status: no chat line, no sound and no echo.
            EXPECT_EQ(h.view.statuses(), Lines{"Alert! Ban User activated"});
            EXPECT_TRUE(h.view.chat_inserts.empty());
            EXPECT_TRUE(h.view.sounds.empty());
            EXPECT_FALSE(bob.EchoWaiting());
        } else {
            EXPECT_EQ(h.view.chat_inserts.size(), 1u);
            // Taking the echo also empties Bob's queue for the next case's EchoWaiting check.
            EXPECT_TRUE(bob.NextEcho());
        }
    }
}

// ---- Echoes ----

TEST_F(ReceiveTest, EchoShowsRoundTripTime) {
    // RTT is the clock's advance since echo_sent_ms. In LAN mode 50 ms is taken off with no floor:
    // 30 − 50 = −20.
    struct Case {
        const char* name;
        bool lan_mode;
        uint64_t after_ms;
        int32_t time_stamps;
        const char* status;
        const char* chat;
    } cases[] = {
        {"12 ms", false, 12, 1, "ECHO from  <Bob> at IP 127.0.0.1 in RTT of 12 msec.",
         "14:05:09  Echo from <Bob> :  <Ann> hi\r\n"},
        {"LAN mode takes 50 ms off, even below zero", true, 30, 2,
         "ECHO from  <Bob> at IP 127.0.0.1 in RTT of -20 msec.", "Echo from <Bob> :  <Ann> hi\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh{"203.0.113.5", "Ann"};
        fresh.state.settings.lan_mode = c.lan_mode ? 1 : 0;
        fresh.state.settings.time_stamps = c.time_stamps;
        fresh.state.settings.auto_record = 1;
        // Stores the send time as now, then moves the clock on. The first case gives an RTT of 12,
        // the second 30 − 50 = −20.
        fresh.state.conversation.echo_sent_ms = static_cast<double>(fresh.clock.now_ms);
        fresh.clock.Advance(c.after_ms);

        // The chat shows "Echo from", the trimmed name, " : ", then the payload with its leading
        // space, which gives the two spaces in ":  <Ann>".
        fresh.core->ReceiveEcho({std::string(kBobHeader) + " <Ann> hi", "127.0.0.1", 0});

        EXPECT_EQ(fresh.view.StatusText(), c.status);
        // The status text is also kept as the last echo status.
        EXPECT_EQ(fresh.state.conversation.last_echo_status, c.status);
        EXPECT_EQ(fresh.view.chat_inserts, Lines{c.chat});
        // The record gets two leading spaces and no time stamp, whatever the time stamp setting.
        EXPECT_EQ(fresh.recorded, Lines{"  Echo from <Bob> :  <Ann> hi"});
        EXPECT_EQ(fresh.view.sounds, Lines{"echo.wav"});
        // An echo also puts the echoer into button 1 and at the head of the book, like a message
        // does.
        EXPECT_EQ(fresh.state.user_buttons.At(1), (UserButton{"<Bob>", "127.0.0.1"}));
        EXPECT_EQ(fresh.state.address_book.entries().front(), kBobHeader);
    }
}

// Bob enciphers his echo with the key of his own address, the one his header names.
TEST_F(ReceiveTest, EncipheredEchoIsReadWithTheEchoersKey) {
    h.state.settings.encryption = 1;
    h.state.settings.time_stamps = 2;
    ReceiveEcho(kBobHeader + Enciphered(" <Ann> hi", kLoopbackKey));
    EXPECT_EQ(h.view.chat_inserts, Lines{"Echo from <Bob> :  <Ann> hi\r\n"});
}

// ---- Headers that name another address than the one the datagram came from ----

// Sent for real from a socket on 127.0.0.1 whose header claims 203.0.113.9: shown, marked,
// answered at the real address, and recorded under it. The claim still gives the key.
TEST_F(ReceiveTest, ForgedMessageHeader) {
    // Both switches are set before the datagram arrives: stamps off for a predictable line,
    // encryption on so the claimed key matters.
    h.state.settings.time_stamps = 2;
    h.state.settings.encryption = 1;
    // The text is enciphered with the key of the claimed address, since the handler takes the key
    // from the header, not from the source.
    const int32_t claimed_key = AddressKey("203.0.113.9");
    bob.SendMessageTo(
        h, "203.0.113.9    <Eve>          " + Enciphered(" <Eve> trust me", claimed_key));

    // Waits until the message socket has data, then lets the core handle it. Echoes arrive on
    // listen_socket2 instead.
    h.PollWhenReadable(h.state.sockets.listen_socket1);

    // The header address differs from the source, so the line is marked with the real source.
    EXPECT_EQ(h.view.chat_inserts, Lines{"<Eve> trust me [sent from 127.0.0.1]\r\n"});
    const std::optional<std::string> echo = bob.NextEcho();
    ASSERT_TRUE(echo);
    // The echo goes back to Bob's real address in Ann's header, enciphered with her own key.
    EXPECT_EQ(*echo, std::string(kAnnHeader) + Enciphered(" <Eve> trust me", kOwnKey));
    // The book entry pairs the real source address with the claimed name.
    EXPECT_EQ(h.state.address_book.entries().front(), "127.0.0.1      <Eve>          ");
    EXPECT_EQ(h.state.user_buttons.At(1), (UserButton{"<Eve>", "127.0.0.1"}));
    EXPECT_TRUE(Has("status: Echo sent to <Eve> at 127.0.0.1"));
}

// A forged header claiming a public address from a private one: the private rule goes by the
// source, so no echo and no address book entry.
TEST_F(ReceiveTest, ForgedHeaderFromAPrivateAddress) {
    // Stamps off so the chat line can be compared exactly.
    h.state.settings.time_stamps = 2;
    const std::vector<std::string> book_before = h.state.address_book.entries();
    Receive("203.0.113.9    <Eve>           <Eve> hi", "192.168.1.77");
    EXPECT_EQ(h.view.StatusText(), "Echo not sent to <Eve> at 192.168.1.77");
    EXPECT_EQ(h.state.address_book.entries(), book_before);
    EXPECT_EQ(h.view.chat_inserts, Lines{"<Eve> hi [sent from 192.168.1.77]\r\n"});
}

TEST_F(ReceiveTest, ForgedEchoHeader) {
    // Stamps off for an exact chat line; the echo arrives through the real socket below.
    h.state.settings.time_stamps = 2;
    bob.SendEchoTo(h, "203.0.113.9    <Eve>           <Ann> hi");
    // Echoes are read from the second listen socket.
    h.PollWhenReadable(h.state.sockets.listen_socket2);
    // The source mark follows the payload on echo lines too.
    EXPECT_EQ(h.view.chat_inserts, Lines{"Echo from <Eve> :  <Ann> hi [sent from 127.0.0.1]\r\n"});
    // No send time is stored in this test, so the expected RTT equals the clock's current reading.
    EXPECT_TRUE(Has("status: ECHO from  <Eve> at IP 127.0.0.1 in RTT of " +
                    std::to_string(h.clock.now_ms) + " msec."));
    // The button takes the claimed name with the real source address.
    EXPECT_EQ(h.state.user_buttons.At(1), (UserButton{"<Eve>", "127.0.0.1"}));
}

// ---- The switches ----

TEST_F(ReceiveTest, Switches) {
    using Toggle = void (Messenger::*)();
    // Steps run in order on one harness, each toggle flipping what the step before left. Sound,
    // pop-up and time stamps start on, so their first toggle turns them off.
    struct Step {
        const char* name;
        Toggle toggle;
        // No menu item means no caption is checked; sharing's toggle is only checked by its
        // status.
        std::optional<MenuCommand> item;
        const char* caption;
        const char* status;
        // Whether the toggle hands focus back to the send window. The ban and sharing toggles do
        // not.
        bool focus;
    } steps[] = {
        {"ban on", &Messenger::ToggleBan, MenuCommand::kBanUser, "&Ban User is ON",
         "127.0.0.1 was Banned", false},
        {"ban off", &Messenger::ToggleBan, MenuCommand::kBanUser, "&Ban User is Off",
         "Ban User is OFF", false},
        {"cloak on", &Messenger::ToggleCloak, MenuCommand::kCloak, "&Cloak is ON", "Cloaking is ON",
         true},
        {"cloak off", &Messenger::ToggleCloak, MenuCommand::kCloak, "&Cloak is Off",
         "Cloaking is OFF", true},
        {"sharing on", &Messenger::ToggleSharing, std::nullopt, nullptr, "Sharing is ON", false},
        {"sharing off", &Messenger::ToggleSharing, std::nullopt, nullptr, "Sharing is OFF", false},
        {"sound off", &Messenger::ToggleSound, MenuCommand::kSound, "&Sound is Off", "Sounds Off",
         true},
        {"sound on", &Messenger::ToggleSound, MenuCommand::kSound, "&Sound is On", "Sounds On",
         true},
        {"pop-up off", &Messenger::TogglePopUp, MenuCommand::kPopUps, "&PopUp is OFF",
         "PopUp is Off", true},
        {"pop-up on", &Messenger::TogglePopUp, MenuCommand::kPopUps, "&PopUp is On", "PopUp is On",
         true},
        {"time stamps off", &Messenger::ToggleTimeStamp, MenuCommand::kTimeStamp,
         "&Time Stamp is Off", "Time Stamp is Off", true},
        {"time stamps on", &Messenger::ToggleTimeStamp, MenuCommand::kTimeStamp,
         "&Time Stamp is On", "Time Stamp is On", true},
    };
    // A selected entry gives the ban its address: turning it on bans 127.0.0.1.
    h.state.address_book.Assign({"127.0.0.1      <Bob>"});
    h.state.address_book.SelectFirst();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Resets the focus counter so each step's check sees only its own toggle.
        h.view.send_window_focused = 0;
        (h.core.get()->*s.toggle)();
        if (s.item) {
            EXPECT_EQ(h.view.captions[*s.item], s.caption);
        }
        EXPECT_EQ(h.view.StatusText(), s.status);
        EXPECT_EQ(h.view.send_window_focused > 0, s.focus);
        // The busy flag is clear again after every toggle.
        EXPECT_FALSE(h.state.busy_flag);
    }
    // Only turning the sound on plays a sample.
    EXPECT_EQ(h.view.sounds, Lines{"inpop.wav"});
    // Each off/on pair leaves the setting at 1.
    EXPECT_EQ(h.state.settings.sound, 1);
    EXPECT_EQ(h.state.settings.pop_up, 1);
    EXPECT_EQ(h.state.settings.time_stamps, 1);
}

// Turning the ban on takes the address field of the picked book entry. With nothing picked the ban
// holds an empty address. Turning it off always restores the no-ban value.
TEST_F(ReceiveTest, BanStates) {
    struct Case {
        const char* name;
        std::optional<const char*> picked;  // nothing: no entry picked
        const char* banned;
        const char* status;
    } cases[] = {
        {"an address entry", "198.51.100.7   <Bob>", "198.51.100.7", "198.51.100.7 was Banned"},
        {"nothing picked", std::nullopt, "", "Null was Banned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default harness, so the book starts with only what the case assigns.
        MessengerHarness fresh;
        if (c.picked) {
            fresh.state.address_book.Assign({*c.picked});
            fresh.state.address_book.SelectFirst();
        }
        fresh.core->ToggleBan();
        EXPECT_EQ(fresh.state.conversation.banned_address, c.banned);
        EXPECT_EQ(fresh.view.StatusText(), c.status);
        // A second toggle turns the ban off whatever it held.
        fresh.core->ToggleBan();
        EXPECT_EQ(fresh.state.conversation.banned_address, "000.000.000.000");
    }
}

TEST_F(ReceiveTest, TimeStampBelowOneCountsAsOff) {
    // 0 is below 1 and counts as off, so one toggle turns stamps on and stores 1.
    h.state.settings.time_stamps = 0;
    h.core->ToggleTimeStamp();
    EXPECT_EQ(h.state.settings.time_stamps, 1);
    EXPECT_EQ(h.view.StatusText(), "Time Stamp is On");
}

// ---- What a peer puts in its header never breaks a line, a file or a button ----

// Every line of a file that `JoinCrLfLines` would write.
Lines FileLines(const std::string& data) {
    // Splits file text into lines, so the tests can check each one.
    return SplitCrLfLines(data);
}

// Flags bytes below 0x20 and DEL. The unsigned cast keeps bytes 0x80 and above from reading as
// negative and counting as control bytes.
bool HasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// Every control byte in a name field becomes a space, and trailing spaces are trimmed.
// "<a\r\nb\0c\a>" shows as "<a  b c >", and a field of only control bytes shows as empty. Both the
// message and the echo handler follow this rule.
TEST_F(ReceiveTest, ControlCharactersInANameFieldBecomeSpaces) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string field;  // the 15 bytes of the name field
        const char* shown;  // the name field as every place shows it
    } cases[] = {
        {"CR LF, NUL and BEL", "<a\r\nb\0c\a>      "s, "<a  b c >"},
        {"CR", "<a\rb>          "s, "<a b>"},
        {"LF", "<a\nb>          "s, "<a b>"},
        {"NUL", "<a\0b>          "s, "<a b>"},
        {"BEL", "<a\ab>          "s, "<a b>"},
        {"DEL",
         "<a\x7f"
         "b>          "s,
         "<a b>"},
        {"TAB", "<a\tb>          "s, "<a b>"},
        {"trailing control characters are trimmed", "<ab>\r\n\r\n\0\0\0\0\0\0\0"s, "<ab>"},
        {"only control characters", std::string(15, '\x01'), ""},
    };
    for (const Case& c : cases) {
        // Each field goes through both handlers on a fresh harness.
        for (const bool echo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", message"));
            // The field must stay 15 bytes so the header stays 30 and the payload still starts at
            // " hi".
            ASSERT_EQ(c.field.size(), 15u);
            MessengerHarness fresh{"203.0.113.5", "Ann"};
            fresh.Monitor();
            fresh.state.remote_ports = bob.ports();
            fresh.state.settings.time_stamps = 2;
            const std::string datagram = "127.0.0.1      " + c.field + " hi";
            if (echo) {
                fresh.core->ReceiveEcho({datagram, "127.0.0.1", 0});
                // rfind at 0 returning 0 checks the status starts with this text; the RTT part
                // after it is not compared.
                EXPECT_EQ(fresh.view.StatusText().rfind(
                              "ECHO from  " + std::string(c.shown) + " at IP 127.0.0.1", 0),
                          0u);
                ASSERT_EQ(fresh.view.chat_inserts.size(), 1u);
                EXPECT_EQ(fresh.view.chat_inserts[0],
                          "Echo from " + std::string(c.shown) + " :  hi\r\n");
            } else {
                fresh.core->ReceiveMessage({datagram, "127.0.0.1", 0});
                EXPECT_EQ(fresh.view.StatusText(),
                          "Echo sent to " + std::string(c.shown) + " at 127.0.0.1");
                ASSERT_TRUE(bob.NextEcho());
            }

            // The address book file: the sender's 30-character entry on a line of its own,
            // one entry a line, reading back the same.
            const std::string entry = "127.0.0.1      " + PadField(c.shown, 15);
            // The 15-byte address field plus the cleaned name padded to 15 gives 30 characters.
            ASSERT_EQ(entry.size(), 30u);
            EXPECT_EQ(fresh.view.picker_entries.front(), entry);
            // Reads what the handler wrote to disk, not the in-memory book.
            const std::optional<std::string> book = files::Read(fresh.dir / "QuibblyA.cfg");
            ASSERT_TRUE(book);
            const Lines entries = FileLines(*book);
            // The file's lines match the book's entries one for one, so no control byte split an
            // entry.
            EXPECT_EQ(entries, fresh.state.address_book.entries());
            EXPECT_EQ(entries.front(), entry);
            for (const std::string& line : entries)
                EXPECT_FALSE(HasControl(line)) << line;

            // The buttons file: exactly its ten lines, the sender's name whole on the first.
            EXPECT_EQ(fresh.state.user_buttons.At(1), (UserButton{c.shown, "127.0.0.1"}));
            // Writes the buttons file, so its lines can be checked.
            fresh.core->SaveUserButtons();
            const std::optional<std::string> buttons = files::Read(fresh.dir / "QuibblyB.cfg");
            ASSERT_TRUE(buttons);
            const Lines lines = FileLines(*buttons);
            // Ten lines whatever the name held: name and address lines alternate, button 1 first.
            ASSERT_EQ(lines.size(), 10u);
            EXPECT_EQ(lines[0], c.shown);
            EXPECT_EQ(lines[1], "127.0.0.1");
            for (const std::string& line : lines)
                EXPECT_FALSE(HasControl(line)) << line;
            // Loading the saved text again gives the same button 1.
            UserButtons reread;
            reread.LoadFileText(*buttons);
            EXPECT_EQ(reread.At(1), fresh.state.user_buttons.At(1));
        }
    }
}

TEST_F(ReceiveTest, ControlCharactersInAPayloadShowAsSpacesButLinesAndTabsStay) {
    using namespace std::string_literals;
    h.state.settings.time_stamps = 2;
    h.state.settings.auto_record = 1;
    // Holds NUL, BEL, ESC and DEL, which become spaces, and CR LF, TAB, a lone LF and a lone CR,
    // which stay. ESC followed by DEL gives the two spaces in "c  d".
    const std::string payload =
        " <Bob> a\0b\x07"
        "c\x1b\x7f"
        "d\r\ne\tf\ng\rh"s;
    // The payload is a std::string, so the concatenation keeps the bytes after the NUL.
    Receive(kBobHeader + payload);
    ASSERT_EQ(h.view.chat_inserts.size(), 1u);
    // Nothing after the NUL is lost, and no bell or escape reaches the window.
    EXPECT_EQ(h.view.chat_inserts[0], "<Bob> a b c  d\r\ne\tf\ng\rh\r\n");
    // The record gets the same cleaned text, keeping its leading space.
    EXPECT_EQ(h.recorded, Lines{" <Bob> a b c  d\r\ne\tf\ng\rh"});
    ASSERT_TRUE(bob.NextEcho());

    // The same for an echo's payload, also when it was enciphered (its cipher text may hold
    // any byte; the rule is for what it says).
    h.state.settings.encryption = 1;
    // The cleaning is applied after deciphering, so the NUL in the plain text becomes a space.
    ReceiveEcho(kBobHeader + Enciphered(" x\0y"s, kLoopbackKey));
    EXPECT_EQ(h.view.chat_inserts.back(), "Echo from <Bob> :  x y\r\n");
}

// A book or buttons file broken by an older copy loads, and saves back in shape.
TEST_F(ReceiveTest, BrokenFilesLoadAndSaveBackWellFormed) {
    using namespace std::string_literals;
    // Holds a name broken by CR LF, NUL and BEL, and a line with a lone CR and a lone LF.
    const std::string broken_book =
        "127.0.0.1      <a\r\nb\0c\a>      \r\n198.51.100.7   <Bob>          \r\nx\ry\nz\r\n"s;
    // Only CR LF splits entries. Lone CR, lone LF, NUL and BEL become spaces, so "x\ry\nz" reads
    // as "x y z" and the broken name gives two entries. Trailing spaces are kept.
    const Lines entries = ParseAddressBook(broken_book);
    EXPECT_EQ(entries, (Lines{"127.0.0.1      <a", "b c >      ", "198.51.100.7   <Bob>          ",
                              "x y z"}));
    // Formatting the parsed entries and parsing them again gives the same list.
    EXPECT_EQ(ParseAddressBook(FormatAddressBook(entries)), entries);

    const std::string broken_buttons = "<a\r\nb\0c>\r\n127.0.0.1\r\n<Cy>\r\n\x01\x02\r\n"s;
    UserButtons buttons;
    buttons.LoadFileText(broken_buttons);
    const std::string saved = buttons.FileText();
    const Lines lines = FileLines(saved);
    // The saved text always has ten lines, however many the broken file had.
    ASSERT_EQ(lines.size(), 10u);
    for (const std::string& line : lines)
        EXPECT_FALSE(HasControl(line)) << line;
    EXPECT_EQ(lines[1], "b c>");
    UserButtons reread;
    reread.LoadFileText(saved);
    // Loading and saving again reproduces the saved text exactly.
    EXPECT_EQ(reread.FileText(), saved);
}

// ---- The chat keeps a bounded amount of text ----

TEST_F(ReceiveTest, ChatTrimCutsAtTheEndOfALine) {
    // ChatTrimLength returns the shortest cut of at least at_least characters that ends right
    // after a line end, with CR LF taken as one end. With "abc\r\ndef\r\n", at_least 4 reaches the
    // CR and the LF goes too, giving 5; at_least 6 reaches into "def", giving 10. Without a line
    // end the whole head goes, and the result never passes the head's size.
    struct Case {
        const char* name;
        const char* head;
        size_t at_least;
        size_t expected;
    } cases[] = {
        {"nothing to cut", "ab\r\ncd", 0, 0},
        {"inside the first line: to its CR LF", "abc\r\ndef\r\n", 2, 5},
        {"on the CR: the LF goes too", "abc\r\ndef\r\n", 4, 5},
        {"just past the CR LF: the next line", "abc\r\ndef\r\n", 6, 10},
        {"a lone LF ends a line", "ab\ncd\n", 1, 3},
        {"a lone CR ends a line (the control's own line end)", "ab\rcd\r", 3, 3},
        {"no line end in the head: all of it", "abcdef", 2, 6},
        {"more than the head", "ab\r\n", 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case checks the cut length alone, with no chat involved.
        EXPECT_EQ(ChatTrimLength(c.head, c.at_least), c.expected);
    }
}

TEST_F(ReceiveTest, FloodKeepsTheChatWithinItsLimitAndWholeLines) {
    h.state.settings.time_stamps = 2;
    h.state.conversation.cloak = true;  // no echoes: only the chat is looked at here
    // A short line, and the longest a datagram can bring.
    for (const size_t text_size : {size_t{60}, kMaxDatagram - 30 - 7}) {
        // 60 gives a short line. kMaxDatagram − 30 − 7 lets the 30-byte header and the 7 bytes of
        // " <Bob> " fill a whole datagram.
        SCOPED_TRACE(text_size);
        h.view.chat.clear();
        // The chat starts empty for each size, so trims are counted from zero.
        const std::string payload = " <Bob> " + std::string(text_size, 'x');
        // The chat line is the payload without its leading space, plus CR LF.
        const std::string line = payload.substr(1) + "\r\n";
        // Enough messages to pass the limit twice over, in bounded time.
        const size_t count = 2 * kChatTextLimit / line.size() + 10;
        // Sending count messages feeds about twice kChatTextLimit bytes into the chat.
        size_t trims = 0;
        for (size_t i = 0; i < count; ++i) {
            // The chat shrinking after a message marks a trim.
            const size_t before = h.view.chat.size();
            h.core->ReceiveMessage({kBobHeader + payload, "127.0.0.1", 0});
            if (h.view.chat.size() < before)
                ++trims;
            // The limit holds after every single message, not just at the end.
            ASSERT_LE(h.view.chat.size(), kChatTextLimit);
            // The chat always starts on a line of its own and ends with the newest line.
            ASSERT_EQ(h.view.chat.rfind(line, 0), 0u);
            // The newest message always ends the chat whole.
            ASSERT_EQ(h.view.chat.substr(h.view.chat.size() - line.size()), line);
        }
        // Trims come in steps down to what is kept, not one per line.
        EXPECT_GE(trims, 1u);
        // Each trim cuts at least kChatTextLimit − kChatTextKept characters, so the bytes fed
        // allow at most this many trims, plus one.
        EXPECT_LE(trims, 1 + count * line.size() / (kChatTextLimit - kChatTextKept));
        // The cut ends at a line end, so after a trim the chat may hold up to one line less than
        // kChatTextKept.
        EXPECT_GE(h.view.chat.size(), kChatTextKept - line.size());
    }
}

}  // namespace
