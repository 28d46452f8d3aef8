// Sending: the checks in their order, the datagram, the local echo and pop-down, user buttons,
// the broadcast, recovering the last text, and the local echo and pop-down switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fakes/messenger_harness.h"
#include "messenger/cipher.h"

namespace {

using Lines = std::vector<std::string>;

// The own address padded with spaces to 15 characters, then the bracketed name padded to 15,
// making the 30-character header expected on every datagram Ann sends. Picker entries use the same
// 15+15 layout.
constexpr const char* kAnnHeader = "127.0.0.1      <Ann>          ";  // the sender's own
constexpr const char* kBobEntry = "127.0.0.1      <Bob>          ";

// Ann sends from 127.0.0.1; Bob is a peer there.
class SendTest : public ::testing::Test {
  protected:
    // Points the remote ports at the loopback peer so sends reach Bob. Sets time_stamps to 2,
    // which the cases below show means no stamp. Clears statuses and events so each test sees only
    // what its own send records.
    void SetUp() override {
        h.Monitor();
        h.state.remote_ports = bob.ports();
        h.state.settings.time_stamps = 2;
        Pick(kBobEntry);
        h.view.send_text = "hi";
        h.view.book.statuses.clear();
        h.view.book.events.clear();
    }
    void Pick(const std::string& entry) {
        h.state.address_book.Assign({entry});
        h.state.address_book.SelectFirst();
    }
    // Counts how many times one exact event string was recorded, for example "send style" once per
    // applied style.
    size_t Count(const std::string& event) const {
        const Lines& e = h.view.book.events;
        return static_cast<size_t>(std::count(e.begin(), e.end(), event));
    }

    MessengerHarness h;
    LoopbackPeer bob;
};

// Every check ends the send with nothing sent, the send window as typed and the flag clear; the
// first failing check is the one reported.
TEST_F(SendTest, ChecksInOrder) {
    // Each case checks one refusal, and the table order is the order of the checks. Empty text is
    // reported even when the name and address are also missing, and the placeholder name is
    // reported before the missing own address.
    struct Case {
        const char* name;
        const char* send_text;
        const char* name_box;
        const char* own_address;
        const char* picked;  // the picker's entry; empty: nothing picked
        bool lan_mode;
        const char* beep;     // the StatusBeep text, or nothing
        const char* message;  // the box text, or nothing
    } cases[] = {
        {"nothing to send, before any other check", "", "", "", "", false,
         "Error - Nothing to Send!", nullptr},
        {"blank name", "hi", "   ", "127.0.0.1", kBobEntry, false, nullptr,
         "ERROR: Cannot Send. Please enter YOUR\r\nName/ID in the lower left Edit box!"},
        {"the placeholder name, before the address", "hi", "NAME HERE", "", kBobEntry, false,
         nullptr, "ERROR: Cannot Send. Please enter YOUR\r\nName/ID in the lower left Edit box!"},
        {"a name containing the placeholder", "hi", "xNAME HEREx", "127.0.0.1", kBobEntry, false,
         nullptr, "ERROR: Cannot Send. Please enter YOUR\r\nName/ID in the lower left Edit box!"},
        {"no own address", "hi", "Ann", "", kBobEntry, false, nullptr,
         "ERROR: Cannot Send. Your\r\nWAN or LAN IP is missing!"},
        {"own address not found", "hi", "Ann", "NO WanIP", "", false, nullptr,
         "ERROR: Cannot Send. Your\r\nWAN or LAN IP is missing!"},
        {"nothing picked", "hi", "Ann", "127.0.0.1", "", false, nullptr,
         "Unable to resolve that FQDN"},
        {"host name not found", "hi", "Ann", "127.0.0.1", "nowhere.example", false, nullptr,
         "Unable to resolve that FQDN"},
        {"a leading space makes a host-name entry", "hi", "Ann", "127.0.0.1",
         " 127.0.0.1     <Bob>", false, nullptr, "Unable to resolve that FQDN"},
        {"LAN mode, public destination", "hi", "Ann", "192.168.1.20", kBobEntry, true, nullptr,
         "You are in LAN mode!\r\nCannot send to a WAN IP"},
        {"WAN mode, private destination", "hi", "Ann", "127.0.0.1", "192.168.1.10   <Cy>", false,
         nullptr, "You are in WAN mode!\r\nCannot send to a LAN IP"},
        {"connect fails on a bad address", "hi", "Ann", "127.0.0.1", "999.1.1.1      <Cy>", false,
         "Connection to remote failed", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness per case, built with the own address and the name box text, so no case
        // inherits state from another.
        MessengerHarness fresh{c.own_address, c.name_box};
        fresh.Monitor();
        fresh.state.remote_ports = bob.ports();
        fresh.state.settings.lan_mode = c.lan_mode ? 1 : 0;
        // Starts as away so the check below shows that even a refused send marks the user present.
        fresh.state.settings.away_now = 1;
        // An empty `picked` gives an empty address book, so SelectFirst leaves nothing selected.
        fresh.state.address_book.Assign(*c.picked ? Lines{c.picked} : Lines{});
        fresh.state.address_book.SelectFirst();
        fresh.view.send_text = c.send_text;

        fresh.core->SendFromPicker();

        // Only the empty-text and failed-connect cases beep and show a status. Every other refusal
        // shows a message box instead.
        EXPECT_EQ(fresh.view.beeps.size(), c.beep ? 1u : 0u);
        if (c.beep) {
            EXPECT_EQ(fresh.view.StatusText(), c.beep);
        }
        EXPECT_EQ(fresh.view.messages, c.message ? Lines{c.message} : Lines{});
        EXPECT_FALSE(bob.MessageWaiting());
        EXPECT_EQ(fresh.view.send_text, c.send_text);
        // The own address is left exactly as given, unpadded. A successful send instead stores it
        // padded to 15, as MessageDatagram shows.
        EXPECT_EQ(fresh.state.own_address, c.own_address);
        EXPECT_FALSE(fresh.state.busy_flag);
        // The countdown restarts and the user is present, also when the send was refused.
        EXPECT_EQ(fresh.state.settings.away_now, 0);
        EXPECT_FALSE(fresh.state.away.disarmed);
    }
}

TEST_F(SendTest, MessageDatagram) {
    // Starts at zero so the later check proves the send itself set the echo time.
    h.state.conversation.echo_sent_ms = 0;
    h.clock.now_ms = 5000;

    // With the setup defaults, local echo is off and the send font is applied once. The status
    // then waits for Bob's echo.
    h.core->SendFromPicker();

    EXPECT_EQ(bob.NextMessage(),
              "127.0.0.1      "  // own address, filled to 15
              "<Ann>          "  // name field
              " <Ann> hi");      // payload: space, name field, space, text
    EXPECT_EQ(h.view.StatusText(), "Waiting on Echo!");
    EXPECT_EQ(h.state.own_address, "127.0.0.1      ");  // held filled from now on
    EXPECT_EQ(h.state.conversation.last_sent, "hi");
    EXPECT_EQ(h.state.conversation.echo_sent_ms, 5000 + 200);  // after the away pause
    EXPECT_EQ(h.view.send_text, "");
    EXPECT_EQ(Count("send style"), 1u);
    EXPECT_TRUE(h.view.chat_inserts.empty());  // local echo off
    EXPECT_FALSE(h.state.busy_flag);
}

// Flag values as these cases use them: local_echo 2 shows the line in the chat and 1 does not.
// time_stamps 1 adds a stamp and 2 does not. The window is minimised only when pop_up and pop_down
// are both 1. keep_send_font skips the "send style" event.
TEST_F(SendTest, WhatGoesOutAndWhatTheSenderSees) {
    struct Case {
        const char* name;
        std::string typed;
        std::string datagram_text;
        bool encryption;
        int32_t local_echo, time_stamps, pop_up, pop_down;
        bool keep_send_font;
        Lines chat;
        bool minimised;
        size_t style_applied;
    } cases[] = {
        {"Enter's line break removed", "hi\r\n", "hi", false, 1, 2, 1, 2, false, {}, false, 1},
        {"an earlier line break stays",
         "a\r\nbcd",
         "a\r\nbcd",
         false,
         1,
         2,
         1,
         2,
         false,
         {},
         false,
         1},
        {"local echo, no time stamps",
         "hi",
         "hi",
         false,
         2,
         2,
         2,
         2,
         false,
         {"<Ann> hi\r\n"},
         false,
         1},
        {"local echo with time stamp",
         " hi ",
         " hi ",
         false,
         2,
         1,
         2,
         2,
         false,
         {"14:05:09 <Ann> hi\r\n"},
         false,
         1},
        {"pop-down needs pop-up on", "hi", "hi", false, 1, 2, 1, 1, false, {}, true, 1},
        {"pop-up off: no pop-down", "hi", "hi", false, 1, 2, 2, 1, false, {}, false, 1},
        {"kept send font", "hi", "hi", false, 1, 2, 2, 2, true, {}, false, 0},
        {"enciphered with the own key", "hi", "hi", true, 1, 2, 2, 2, false, {}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        fresh.Monitor();
        fresh.state.remote_ports = bob.ports();
        fresh.state.address_book.Assign({kBobEntry});
        fresh.state.address_book.SelectFirst();
        Settings& s = fresh.state.settings;
        s.encryption = c.encryption ? 1 : 0;
        s.local_echo = c.local_echo;
        s.time_stamps = c.time_stamps;
        s.pop_up = c.pop_up;
        s.pop_down = c.pop_down;
        fresh.state.conversation.keep_send_font = c.keep_send_font;
        fresh.view.send_text = c.typed;

        fresh.core->SendFromPicker();

        // The 30-character header always goes out plain. Only the payload after it is scrambled in
        // place with the key made from the own address.
        std::string payload = " <Ann> " + c.datagram_text;
        if (c.encryption)
            Scramble(payload, AddressKey("127.0.0.1"));
        EXPECT_EQ(bob.NextMessage(), kAnnHeader + payload);
        EXPECT_EQ(fresh.view.chat_inserts, c.chat);
        const Lines& e = fresh.view.book.events;
        EXPECT_EQ(std::count(e.begin(), e.end(), "minimised"), c.minimised ? 1 : 0);
        EXPECT_EQ(static_cast<size_t>(std::count(e.begin(), e.end(), "send style")),
                  c.style_applied);
        // The shortened text stood in the send window while the send completed.
        if (c.typed != c.datagram_text) {
            // When a trailing line break was stripped, the send window must have been set to the
            // shortened text before the send finished.
            EXPECT_NE(std::find(e.begin(), e.end(), "send window: " + c.datagram_text), e.end());
        }
        EXPECT_EQ(fresh.state.conversation.last_sent, c.datagram_text);
    }
}

// The assertion bounds the whole datagram, header included, at 8192 bytes. With the 30-byte header
// and the 7-byte " <Ann> " prefix, 8155 of the 9000 x's remain.
TEST_F(SendTest, LongTextIsCutTo8192Bytes) {
    h.view.send_text = std::string(9000, 'x');
    h.core->SendFromPicker();
    const std::optional<std::string> datagram = bob.NextMessage();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->size(), 8192u);
}

TEST_F(SendTest, HostNameEntryIsLookedUp) {
    h.resolver.known["bob.example"] = "127.0.0.1";
    // An entry without the padded address layout is treated as a host name. The resolver must be
    // asked exactly once, with the entry as written.
    Pick("bob.example");
    h.core->SendFromPicker();
    EXPECT_EQ(h.resolver.lookups, Lines{"bob.example"});
    EXPECT_EQ(bob.NextMessage(), std::string(kAnnHeader) + " <Ann> hi");
}

// A picker send turns the cloak off and relabels its menu item, yet the status still shows the
// usual wait for the echo.
TEST_F(SendTest, SendingTurnsTheCloakOff) {
    h.state.conversation.cloak = true;
    h.core->SendFromPicker();
    EXPECT_TRUE(bob.NextMessage());
    EXPECT_FALSE(h.state.conversation.cloak);
    EXPECT_EQ(h.view.captions[MenuCommand::kCloak], "&Cloak is Off");
    EXPECT_EQ(h.view.StatusText(), "Waiting on Echo!");
}

// ---- User buttons ----

TEST_F(SendTest, SendToButton) {
    h.state.user_buttons.LoadFileText(
        "<Bob>\r\n127.0.0.1\r\n\r\n127.0.0.1\r\n<Cy>\r\n192.168.1.10");

    h.core->SendToButton(1);
    EXPECT_EQ(bob.NextMessage(), std::string(kAnnHeader) + " <Ann> hi");
    const Lines& e = h.view.book.events;
    // Greying must be recorded before re-enabling, so the button cannot be pressed again while its
    // send is in progress.
    const auto greyed = std::find(e.begin(), e.end(), "grey button 1");
    const auto enabled = std::find(e.begin(), e.end(), "enable button 1");
    ASSERT_NE(greyed, e.end());
    EXPECT_LT(greyed, enabled);

    // An emptied caption counts as blank although its address is still there.
    h.view.send_text = "again";
    h.core->SendToButton(2);
    EXPECT_EQ(h.view.StatusText(), "This Button is Blank");
    EXPECT_EQ(h.view.beeps.size(), 1u);
    EXPECT_FALSE(bob.MessageWaiting());

    // A button runs the checks of any send.
    h.core->SendToButton(3);
    // Button 3's private address is refused in the default WAN mode, just as a picker entry would
    // be.
    EXPECT_EQ(h.view.messages, Lines{"You are in WAN mode!\r\nCannot send to a LAN IP"});
}

TEST_F(SendTest, SendToAll) {
    struct Case {
        const char* name;
        MessengerView::Answer answer;
        size_t datagrams;
        const char* status;
    } cases[] = {
        {"Yes: buttons 1 to 3 with a caption", MessengerView::Answer::kYes, 2, ""},
        {"No: buttons 4 and 5", MessengerView::Answer::kNo, 1, ""},
        {"Cancel: nothing", MessengerView::Answer::kCancel, 0, "Broadcast to all Cancelled!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        fresh.Monitor();
        fresh.state.remote_ports = bob.ports();
        // Set on to show that a broadcast, unlike a picker send, leaves the cloak as it was.
        fresh.state.conversation.cloak = true;
        // Buttons 1, 3 and 5 in use; the broadcast skips the WAN rule and the away countdown.
        fresh.state.user_buttons.LoadFileText(
            "<Bob>\r\n127.0.0.1\r\n\r\n\r\n<Cy>\r\n127.0.0.1\r\n\r\n\r\n<Di>\r\n127.0.0.1");
        fresh.view.send_text = "all\r\n";
        fresh.view.book.statuses.clear();
        fresh.view.three_way_answers.push_back(c.answer);

        fresh.core->SendToAll();

        ASSERT_EQ(fresh.view.book.questions.size(), 1u);
        EXPECT_EQ(fresh.view.book.questions[0].text,
                  "Click <Yes> to Send to Buttons One, Two and Three\r\n"
                  "Click <No> to Send to just 4 and 5 <Cancel> to Exit");
        EXPECT_EQ(fresh.view.book.questions[0].caption, "Broadcast a Quibbly");
        for (size_t i = 0; i < c.datagrams; ++i) {
            // No line-break removal in a broadcast.
            EXPECT_EQ(bob.NextMessage(), std::string(kAnnHeader) + " <Ann> all\r\n");
        }
        EXPECT_FALSE(bob.MessageWaiting());
        EXPECT_EQ(fresh.view.StatusText(), c.status);
        EXPECT_EQ(fresh.view.send_text, "");  // emptied in every case
        EXPECT_TRUE(fresh.state.conversation.cloak);
        EXPECT_TRUE(fresh.state.away.disarmed);
        // The broadcast stores no padded own address, unlike a picker send.
        EXPECT_EQ(fresh.state.own_address, "127.0.0.1");
        EXPECT_FALSE(fresh.state.busy_flag);
    }
}

TEST_F(SendTest, BroadcastToABadAddress) {
    // A failed connection during a broadcast is reported by a status naming the address plus a
    // beep, rather than a message box.
    h.core->BroadcastOne("999.1.1.1");
    EXPECT_EQ(h.view.StatusText(), "The connection to 999.1.1.1 failed!");
    EXPECT_EQ(h.view.beeps.size(), 1u);
}

// ---- Recover and resend ----

TEST_F(SendTest, RecoverAndResend) {
    // The trailing line break is stripped, so the text kept as last sent is "first".
    h.view.send_text = "first\r\n";
    h.core->SendFromPicker();
    ASSERT_TRUE(bob.NextMessage());

    h.view.send_text = "and ";  // the caret at its end
    // The kept text is inserted at the caret, which stands after "and ", giving "and first".
    h.core->RecoverSent();
    EXPECT_EQ(h.view.send_text, "and first");

    h.view.send_text = "";
    // Resends the kept text with the same header even though the send window is empty.
    h.core->ResendLast();
    EXPECT_EQ(bob.NextMessage(), std::string("127.0.0.1      <Ann>           <Ann> first"));
}

// ---- Switches ----

TEST_F(SendTest, LocalEchoAndPopDownSwitches) {
    // The two switches treat zero differently. Local echo goes 0 or 1 to 2 (on) and 2 to 1 (off).
    // Pop-down uses 1 for enabled and 2 for disabled, and goes from 0 to 1. Only local echo has
    // its menu caption checked.
    struct Step {
        const char* name;
        void (Messenger::*toggle)();
        int32_t before;
        int32_t after;
        const char* status;
        const char* caption;  // of "Local &Echo", or nothing
    } steps[] = {
        {"local echo 1 to 2", &Messenger::ToggleLocalEcho, 1, 2, "Local Echo is On",
         "Local &Echo is On"},
        {"local echo 2 to 1", &Messenger::ToggleLocalEcho, 2, 1, "Local Echo is Off",
         "Local &Echo is Off"},
        {"local echo 0 to 2", &Messenger::ToggleLocalEcho, 0, 2, "Local Echo is On",
         "Local &Echo is On"},
        {"pop-down 1 to 2", &Messenger::TogglePopDown, 1, 2, "PopDown is Disabled", nullptr},
        {"pop-down 2 to 1", &Messenger::TogglePopDown, 2, 1, "PopDown is Enabled", nullptr},
        {"pop-down 0 to 1", &Messenger::TogglePopDown, 0, 1, "PopDown is Enabled", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Comparing member-function pointers picks which setting the step drives. The reference
        // lets the test seed and check that setting directly in state.
        const bool local_echo = s.toggle == &Messenger::ToggleLocalEcho;
        int32_t& value = local_echo ? h.state.settings.local_echo : h.state.settings.pop_down;
        value = s.before;
        (h.core.get()->*s.toggle)();
        EXPECT_EQ(value, s.after);
        EXPECT_EQ(h.view.StatusText(), s.status);
        if (s.caption) {
            EXPECT_EQ(h.view.captions[MenuCommand::kLocalEcho], s.caption);
        }
        EXPECT_FALSE(h.state.busy_flag);
    }
}

}  // namespace
