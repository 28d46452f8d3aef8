// Two messenger cores on loopback making their messages private: the offer and its plain echo,
// acceptance, a private message with its private echo, a plain datagram from a private contact,
// unreadable ones, and a stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/messenger_harness.h"
#include "messenger/datagram.h"

namespace {

using Lines = std::vector<std::string>;

class PrivateConversationTest : public ::testing::Test {
  protected:
    void SetUp() override { PairOnLoopback(ann, bob, "127.0.0.1      <Peer>"); }

    // Ann offers, Bob accepts; each side's offer is echoed in plain.
    void MakePrivate() {
        // An offer or message arrives on the receiver's listen_socket1, and its echo comes back on
        // the sender's listen_socket2. Each step polls the receiving side before checking what it
        // showed.
        ann.core->OfferPrivate();
        bob.PollWhenReadable(bob.state.sockets.listen_socket1);
        EXPECT_EQ(bob.view.chat_inserts,
                  Lines{"*** <Ann> at 127.0.0.1 offers private messages (IPFile, Private "
                        "Messages)\r\n"});
        ann.PollWhenReadable(ann.state.sockets.listen_socket2);
        EXPECT_EQ(ann.view.chat_inserts,
                  Lines{"Echo from <Bob> :  <Ann> [private messages offered]\r\n"});

        // Before acceptance the two sides differ. Bob holds Ann's key and can accept, while Ann
        // holds none of Bob's.
        const PrivateContactView offered = bob.core->PrivateContactOfPicker();
        EXPECT_EQ(offered.state, PrivateState::kOfferedToUs);
        EXPECT_TRUE(offered.can_accept);
        EXPECT_EQ(offered.name_field, "<Ann>");
        EXPECT_EQ(PrivateDialogTextsOf(offered).state,
                  "State: offered to us (we hold their key, and have not accepted it)");
        EXPECT_EQ(PrivateDialogTextsOf(ann.core->PrivateContactOfPicker()).state,
                  "State: offered (we sent our key, and hold none of theirs)");
        // Bob's last chat line after accepting is kept now and checked below, once the safety
        // number is known.
        bob.core->AcceptPrivate();
        ASSERT_FALSE(bob.view.chat_inserts.empty());
        const std::string bob_line = bob.view.chat_inserts.back();
        ann.PollWhenReadable(ann.state.sockets.listen_socket1);
        // Bob's offer back is echoed in plain, and shown so.
        bob.PollWhenReadable(bob.state.sockets.listen_socket2);
        EXPECT_EQ(bob.view.chat_inserts.back(),
                  "Echo from <Ann> :  <Bob> [private messages offered] [not private]\r\n");

        const PrivateContactView ann_sees = ann.core->PrivateContactOfPicker();
        const PrivateContactView bob_sees = bob.core->PrivateContactOfPicker();
        EXPECT_EQ(ann_sees.state, PrivateState::kPrivate);
        EXPECT_EQ(bob_sees.state, PrivateState::kPrivate);
        // The number is not fixed, so the test checks only its length of 35 and that both sides
        // derived the same one.
        ASSERT_EQ(ann_sees.safety_number.size(), 35u);
        EXPECT_EQ(ann_sees.safety_number, bob_sees.safety_number);
        const PrivateDialogTexts texts = PrivateDialogTextsOf(ann_sees);
        EXPECT_EQ(texts.name, "Name: <Bob>");
        EXPECT_EQ(texts.address, "Address: 127.0.0.1");
        EXPECT_EQ(texts.state, "State: private");
        EXPECT_EQ(texts.safety_number, "Safety number: " + ann_sees.safety_number);
        // Once private, only stop is offered; offer and accept are both off.
        EXPECT_FALSE(ann_sees.can_offer || ann_sees.can_accept);
        EXPECT_TRUE(ann_sees.can_stop);
        const std::string now_private =
            " are private now. Safety number: " + ann_sees.safety_number;
        EXPECT_EQ(bob_line, "*** Messages with <Ann> at 127.0.0.1" + now_private + "\r\n");
        ASSERT_GE(ann.view.chat_inserts.size(), 2u);
        // Ann's announcement is her second line, after the echo of her own offer.
        EXPECT_EQ(ann.view.chat_inserts[1],
                  "*** Messages with <Bob> at 127.0.0.1" + now_private + "\r\n");
        // Clearing the inserts lets every test start its own checks from an empty chat.
        ann.view.chat_inserts.clear();
        bob.view.chat_inserts.clear();
    }

    MessengerHarness ann{"127.0.0.1", "Ann"};
    MessengerHarness bob{"127.0.0.1", "Bob"};
};

// The message is marked "[private]" both at Bob and in the echo Ann gets. The rfind at position 0
// checks that the echo status starts with the given text.
TEST_F(PrivateConversationTest, APrivateMessageAndItsPrivateEcho) {
    MakePrivate();
    ann.view.send_text = "hello Bob";
    ann.core->SendFromPicker();
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts, Lines{"<Ann> hello Bob [private]\r\n"});
    ann.PollWhenReadable(ann.state.sockets.listen_socket2);
    EXPECT_EQ(ann.view.chat_inserts, Lines{"Echo from <Bob> :  <Ann> hello Bob [private]\r\n"});
    EXPECT_EQ(ann.state.conversation.last_echo_status.rfind("ECHO from  <Bob> at IP 127.0.0.1", 0),
              0u);
    // The legacy switch changes nothing of a private message.
    bob.state.settings.encryption = 1;
    ann.view.send_text = "again";
    ann.core->SendFromPicker();
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts.back(), "<Ann> again [private]\r\n");
}

// The replies an echo carries (here the version) go sealed too, and the cloak and the ban act on
// private messages as on plain ones.
TEST_F(PrivateConversationTest, RepliesCloakAndBanHoldForPrivateMessages) {
    // The echo of "/VERSION" carries Bob's version reply, with the "[private]" mark after it.
    MakePrivate();
    ann.view.send_text = "/VERSION";
    ann.core->SendFromPicker();
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    ann.PollWhenReadable(ann.state.sockets.listen_socket2);
    EXPECT_EQ(ann.view.chat_inserts,
              Lines{"Echo from <Bob> :  Remote Quibbly Version is v6.04\r\n [private]\r\n"});

    // With cloak set, Bob still shows the message but sends no echo, so nothing arrives on Ann's
    // echo socket.
    bob.state.conversation.cloak = true;
    ann.view.send_text = "unanswered";
    ann.core->SendFromPicker();
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts.back(), "<Ann> unanswered [private]\r\n");
    EXPECT_FALSE(WaitReadable(ann.state.sockets.listen_socket2));

    // The chat count is taken before sending, so equal counts afterwards show the banned message
    // was not shown. Only the status reports it.
    bob.state.conversation.banned_address = "127.0.0.1";
    const size_t shown = bob.view.chat_inserts.size();
    ann.view.send_text = "banned";
    ann.core->SendFromPicker();
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts.size(), shown);
    EXPECT_TRUE(bob.view.StatusText().ends_with("Alert! Ban User activated"))
        << bob.view.StatusText();
}

// A separate loopback peer sends a plain datagram with Ann's header and name. Since Ann is
// private, Bob marks the line "[not private]".
TEST_F(PrivateConversationTest, APlainMessageFromAPrivateContactIsMarked) {
    MakePrivate();
    LoopbackPeer stranger;
    stranger.SendMessageTo(bob, BuildHeader("127.0.0.1", "Ann") + " <Ann> plain words");
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts, Lines{"<Ann> plain words [not private]\r\n"});
}

TEST_F(PrivateConversationTest, UnreadableAndRepeatedDatagramsAreSaidAndNotEchoed) {
    MakePrivate();
    // Ann's message as it went out, caught by a peer standing in for Bob's address.
    LoopbackPeer catcher;
    // Pointing Ann's remote ports at the catcher diverts her next send, so its raw datagram can be
    // inspected.
    ann.state.remote_ports = catcher.ports();
    ann.view.send_text = "secret";
    ann.core->SendFromPicker();
    const auto sent = catcher.NextMessage();
    ASSERT_TRUE(sent);
    // The outgoing datagram must not hold the message text in plain.
    EXPECT_EQ(sent->find("secret"), std::string::npos);

    LoopbackPeer relay;
    // Bob gets the same datagram twice and then a changed copy. The first is shown, the exact
    // repeat is dropped as old or repeated, and the changed one cannot be read.
    relay.SendMessageTo(bob, *sent);
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    relay.SendMessageTo(bob, *sent);
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    std::string changed = *sent;
    // Flipping the low bit of the last byte changes the datagram without changing its length.
    changed.back() ^= 1;
    relay.SendMessageTo(bob, changed);
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts,
              (Lines{"<Ann> secret [private]\r\n",
                     "*** An old or repeated private message from <Ann> at 127.0.0.1 was "
                     "dropped\r\n",
                     "*** A private message from 127.0.0.1 could not be read\r\n"}));
}

// After StopPrivate, Bob is not private at once. Ann's side changes only after she polls
// listen_socket1 and shows the stop line.
TEST_F(PrivateConversationTest, AStopEndsPrivacyOnBothSides) {
    MakePrivate();
    bob.core->StopPrivate();
    EXPECT_EQ(bob.core->PrivateContactOfPicker().state, PrivateState::kNotPrivate);
    ann.PollWhenReadable(ann.state.sockets.listen_socket1);
    EXPECT_EQ(ann.view.chat_inserts, Lines{"*** <Bob> at 127.0.0.1 stopped private messages\r\n"});
    EXPECT_EQ(ann.core->PrivateContactOfPicker().state, PrivateState::kNotPrivate);
    // Messages go plain again, and are shown without a mark.
    ann.view.send_text = "plain again";
    ann.core->SendFromPicker();
    bob.PollWhenReadable(bob.state.sockets.listen_socket1);
    EXPECT_EQ(bob.view.chat_inserts, Lines{"<Ann> plain again\r\n"});
}

}  // namespace
