// Two messenger cores talking over loopback: a message, its echo and RTT, encryption on both
// sides or one, the away reply and the two text commands. Both cores listen on 127.0.0.1 on
// ports the system picks, each sending to the other's pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "fakes/messenger_harness.h"
#include "messenger/cipher.h"

namespace {

using Lines = std::vector<std::string>;

std::string Enciphered(std::string text) {
    Scramble(text, AddressKey("127.0.0.1"));
    return text;
}

class ConversationTest : public ::testing::Test {
  protected:
    void SetUp() override { PairOnLoopback(ann, bob, "127.0.0.1      <Bob>"); }

    // Ann sends `text`; Bob's poll pass takes it in, Ann's takes the echo `rtt_ms` later.
    void Exchange(const std::string& text, uint64_t rtt_ms = 0) {
        ann.view.send_text = text;
        ann.core->SendFromPicker();
        ASSERT_EQ(ann.view.StatusText(), "Waiting on Echo!");
        bob.PollWhenReadable(bob.state.sockets.listen_socket1);
        ann.clock.Advance(rtt_ms);
        ann.PollWhenReadable(ann.state.sockets.listen_socket2);
    }

    MessengerHarness ann{"127.0.0.1", "Ann"};
    MessengerHarness bob{"127.0.0.1", "Bob"};
};

TEST_F(ConversationTest, MessageEchoAndRoundTrip) {
    Exchange("hello", 25);

    EXPECT_EQ(bob.view.chat_inserts, Lines{"<Ann> hello\r\n"});
    EXPECT_EQ(ann.view.chat_inserts, Lines{"Echo from <Bob> :  <Ann> hello\r\n"});
    EXPECT_EQ(ann.state.conversation.last_echo_status,
              "ECHO from  <Bob> at IP 127.0.0.1 in RTT of 25 msec.");
    // Each side now has the other on a button and at the top of its book.
    EXPECT_EQ(bob.state.user_buttons.At(1), (UserButton{"<Ann>", "127.0.0.1"}));
    EXPECT_EQ(ann.state.user_buttons.At(1), (UserButton{"<Bob>", "127.0.0.1"}));
    EXPECT_EQ(bob.state.address_book.entries().front(), "127.0.0.1      <Ann>          ");
    EXPECT_EQ(bob.view.sounds, Lines{"inpop.wav"});
    EXPECT_EQ(ann.view.sounds, Lines{"echo.wav"});
}

TEST_F(ConversationTest, WhatEachSideShows) {
    struct Case {
        const char* name;
        bool ann_encrypts;
        bool bob_encrypts;
        bool bob_away;
        bool bob_shares;
        const char* text;
        std::string bob_sees;  // after the first character of the payload
        std::string ann_echo;  // after "Echo from <Bob> : "
    } cases[] = {
        {"plain", false, false, false, false, "hi", "<Ann> hi", " <Ann> hi"},
        {"both enciphering", true, true, false, false, "hi", "<Ann> hi", " <Ann> hi"},
        // A copy without encryption shows the cipher text as it comes (a control character in
        // it as a space), and echoes it unchanged.
        {"only the sender enciphers", true, false, false, false, "hi",
         ControlsToSpacesKeepingLines(Enciphered(" <Ann> hi").substr(1)), " <Ann> hi"},
        {"only the receiver enciphers", false, true, false, false, "hi",
         ControlsToSpacesKeepingLines(Enciphered(" <Ann> hi").substr(1)), " <Ann> hi"},
        {"away reply", false, false, true, false, "hi", "<Ann> hi", "AWAY\r\n <Ann> hi"},
        {"/VERSION", false, false, false, false, "/VERSION", "<Ann> /VERSION",
         " Remote Quibbly Version is v6.04\r\n"},
        {"/USERS shared", false, false, false, true, "/users", "<Ann> /users",
         "\r\n\r\n<Bob>'s Users are:\r\n\r\n198.51.100.3  <Cy>\r\n\r\n"},
        {"/USERS not shared", false, false, false, false, "/USERS", "<Ann> /USERS",
         "Sorry - Sharing is OFF\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ann.state.settings.encryption = c.ann_encrypts ? 1 : 0;
        bob.state.settings.encryption = c.bob_encrypts ? 1 : 0;
        bob.state.settings.away_now = c.bob_away ? 1 : 0;
        bob.state.away.text = "AWAY\r\n";
        bob.state.conversation.sharing = c.bob_shares;
        bob.state.user_buttons.LoadFileText("<Cy>\r\n198.51.100.3\r\n");
        ann.view.chat_inserts.clear();
        bob.view.chat_inserts.clear();

        Exchange(c.text);

        EXPECT_EQ(bob.view.chat_inserts, Lines{c.bob_sees + "\r\n"});
        EXPECT_EQ(ann.view.chat_inserts, Lines{"Echo from <Bob> : " + c.ann_echo + "\r\n"});
    }
}

}  // namespace
