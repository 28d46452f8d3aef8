// Private contacts: offers, acceptance, stops, sealed datagrams and their counters, key changes,
// and the two files, read back and damaged.
#include "messenger/private_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/crypto.h"
#include "common/files.h"
#include "fakes/fake_secret_protector.h"
#include "fakes/temp_folder.h"
#include "messenger/datagram.h"

namespace {

using private_wire::Kind;
using Lines = std::vector<std::string>;

// The expected lines below spell these addresses out, so changing one means changing those texts
// too.
constexpr char kAliceAddress[] = "198.18.0.1";
constexpr char kBobAddress[] = "198.18.0.2";

// One copy: its folder, its clock for counters, and its private messages over them.
struct Copy {
    // Each Copy has its own temporary folder and so its own key; two Copies built with the same
    // address and name still hold different keys, which the new-key test relies on.
    Copy(std::string address, std::string name)
        : address(std::move(address)), name(std::move(name)) {
        // The lines Load returns are dropped here; tests that care about them call Restart
        // themselves.
        Restart();
    }
    // A new run over the same folder.
    Lines Restart() {
        // The clock adds one to now_ms before returning it, so counters strictly rise within one
        // Copy, even across restarts. The lambda reads now_ms through this, so a Copy must not
        // move once built. The old PrivateMessages is dropped, leaving only what it saved in the
        // folder.
        messages = std::make_unique<PrivateMessages>(folder.path(), protector,
                                                     [this] { return ++now_ms; });
        // Load's lines are warnings about files it could not read; a clean reload gives an empty
        // list.
        return messages->Load();
    }
    std::string Header() const { return BuildHeader(address, name); }
    // The name in angle brackets, such as "<Alice>", as the expected lines show it.
    std::string NameField() const { return "<" + name + ">"; }

    // The offer goes to other's address and name field, and carries this Copy's own header and
    // name field in the datagram.
    PrivateMessages::Outcome OfferTo(const Copy& other) {
        return messages->Offer(other.address, other.NameField(), Header(), NameField());
    }
    PrivateMessages::Outcome AcceptFrom(const Copy& other) {
        // Accepts the offer recorded for other's address; the address alone picks which offer.
        return messages->Accept(other.address, Header(), NameField());
    }
    // Takes an offer datagram `other` sent.
    PrivateMessages::Outcome TakeOffer(const Copy& other, const std::string& datagram) {
        // Used for offers and for acceptances alike: an acceptance travels as an offer datagram
        // carrying the acceptor's key, as MakePrivate shows. A missing part or key becomes a test
        // failure, and an absent key is passed on as empty.
        const auto part = private_wire::FindPrivatePart(datagram);
        EXPECT_TRUE(part);
        const auto key = private_wire::OfferedKey(*part);
        EXPECT_TRUE(key);
        return messages->ReceiveOffer(other.address, other.NameField(), key.value_or(""), Header(),
                                      NameField());
    }
    std::string SealTo(const Copy& other, const std::string& payload, Kind kind = Kind::kMessage) {
        // A refused seal comes back as an empty string.
        return messages->Seal(kind, other.address, Header(), NameField(), payload).value_or("");
    }
    PrivateMessages::Received Take(const Copy& other, const std::string& datagram) {
        const auto part = private_wire::FindPrivatePart(datagram);
        EXPECT_TRUE(part);
        // The whole datagram goes in beside the found part, because the header and visible text
        // are covered by the check too, as the wire test's bit flips show.
        return messages->ReceiveSealed(datagram, *part, other.address);
    }

    std::string address, name;
    TempFolder folder;
    FakeSecretProtector protector;
    // Counters start here; the first one sealed is one more, since the clock increments before
    // returning.
    uint64_t now_ms = 1765584000000;
    // Declared after folder and protector, so it is destroyed before them.
    std::unique_ptr<PrivateMessages> messages;
};

// The line each side shows when a contact becomes private, naming the other side's name field and
// address.
std::string PrivateNow(const Copy& other, const std::string& safety) {
    return "*** Messages with " + other.NameField() + " at " + other.address +
           " are private now. Safety number: " + safety;
}

// Alice offers, Bob accepts: both private, with the same safety number.
class PrivateMessagesTest : public ::testing::Test {
  protected:
    // An offer alone sends one datagram and shows nothing; Alice stays kOffered until an answer
    // comes.
    void MakePrivate() {
        const auto offer = alice.OfferTo(bob);
        ASSERT_EQ(offer.datagrams.size(), 1u);
        EXPECT_EQ(offer.lines, Lines{});
        EXPECT_EQ(alice.messages->StateAt(kBobAddress), PrivateState::kOffered);

        // Bob sees who offers but sends nothing back until he accepts.
        const auto arrived = bob.TakeOffer(alice, offer.datagrams[0]);
        EXPECT_EQ(arrived.lines, Lines{"*** <Alice> at 198.18.0.1 offers private messages (IPFile, "
                                       "Private Messages)"});
        EXPECT_EQ(arrived.datagrams.size(), 0u);
        EXPECT_EQ(bob.messages->StateAt(kAliceAddress), PrivateState::kOfferedToUs);

        // Accepting sends one datagram and makes Bob private at once.
        const auto accepted = bob.AcceptFrom(alice);
        ASSERT_EQ(accepted.datagrams.size(), 1u);
        safety = bob.messages->SafetyNumberAt(kAliceAddress);
        // 35 characters: six groups of five digits with single spaces between them, like "41477
        // 16995 37269 73017 79135 40708" in the wire test.
        EXPECT_EQ(safety.size(), 35u);
        EXPECT_EQ(accepted.lines, Lines{PrivateNow(alice, safety)});

        // Alice takes the acceptance through the offer path and ends with the same safety number,
        // so both sides agree.
        const auto answered = alice.TakeOffer(bob, accepted.datagrams[0]);
        EXPECT_EQ(answered.lines, Lines{PrivateNow(bob, safety)});
        EXPECT_EQ(alice.messages->SafetyNumberAt(kBobAddress), safety);
        ASSERT_TRUE(alice.messages->IsPrivate(kBobAddress));
        ASSERT_TRUE(bob.messages->IsPrivate(kAliceAddress));
    }

    Copy alice{kAliceAddress, "Alice"};
    Copy bob{kBobAddress, "Bob"};
    // Filled by MakePrivate with the number both sides showed.
    std::string safety;
};

TEST_F(PrivateMessagesTest, OfferAcceptThenMessagesEachWay) {
    MakePrivate();
    const auto to_bob = bob.Take(alice, alice.SealTo(bob, " <Alice> hi Bob"));
    EXPECT_EQ(to_bob.opening, PrivateMessages::Opening::kOpened);
    EXPECT_EQ(to_bob.payload, " <Alice> hi Bob");
    // An opened message adds no status line; only the payload is returned.
    EXPECT_EQ(to_bob.line, "");
    // Bob sends Alice's text back as kEcho, and it opens the same way on Alice's side.
    const auto to_alice = alice.Take(bob, bob.SealTo(alice, " <Alice> hi Bob", Kind::kEcho));
    EXPECT_EQ(to_alice.opening, PrivateMessages::Opening::kOpened);
    EXPECT_EQ(to_alice.payload, " <Alice> hi Bob");
}

TEST_F(PrivateMessagesTest, OfferingToOneWhoOfferedIsPrivateAtOnce) {
    // Bob offers first; Alice takes that offer and only then offers herself.
    const auto from_bob = bob.OfferTo(alice);
    alice.TakeOffer(bob, from_bob.datagrams[0]);
    const auto offer = alice.OfferTo(bob);
    ASSERT_EQ(offer.datagrams.size(), 1u);
    // Because an offer was waiting, Alice's own offer completes the pair at once: one datagram
    // goes out and one line is shown.
    ASSERT_EQ(offer.lines.size(), 1u);
    EXPECT_TRUE(alice.messages->IsPrivate(kBobAddress));
    // Bob had offered: Alice's offer answers it.
    const auto answered = bob.TakeOffer(alice, offer.datagrams[0]);
    EXPECT_EQ(answered.lines,
              Lines{PrivateNow(alice, bob.messages->SafetyNumberAt(kAliceAddress))});
    EXPECT_TRUE(bob.messages->IsPrivate(kAliceAddress));
}

TEST_F(PrivateMessagesTest, ReplaysAndOlderCountersAreDropped) {
    MakePrivate();
    // Two messages with rising counters; the second one is delivered first.
    const std::string first = alice.SealTo(bob, " <Alice> one");
    const std::string second = alice.SealTo(bob, " <Alice> two");
    EXPECT_EQ(bob.Take(alice, second).opening, PrivateMessages::Opening::kOpened);
    const std::string dropped =
        "*** An old or repeated private message from <Alice> at 198.18.0.1 was dropped";
    // Seen again, the second has an equal counter and the first a lower one; both are refused with
    // the same line.
    for (const std::string* datagram : {&second, &first}) {
        const auto again = bob.Take(alice, *datagram);
        EXPECT_EQ(again.opening, PrivateMessages::Opening::kReplayed);
        EXPECT_EQ(again.line, dropped);
    }
    // A restart does not open the door again: the counter is kept in the file.
    bob.Restart();
    // The highest counter seen was kept in the contacts file and survives the restart.
    EXPECT_EQ(bob.Take(alice, second).opening, PrivateMessages::Opening::kReplayed);
}

TEST_F(PrivateMessagesTest, DatagramsThatDoNotOpenChangeNoFile) {
    MakePrivate();
    const std::string message = alice.SealTo(bob, " <Alice> hi");
    // The contacts file before any bad datagram; every case must leave it the same byte for byte.
    const std::string contacts_before = files::Read(bob.folder / "QuibblyPC.cfg").value_or("");
    std::string changed = message;
    // Flipping the last byte damages the sealed part, so the check fails.
    changed[message.size() - 1] ^= 1;
    std::string other_key_id = message;
    // +26 passes the 26-character visible text " <Alice> [private message]", +5 passes the NUL,
    // the marker and the kind byte (the wire test changes the kind at +5), so +6 is the key id's
    // first byte.
    other_key_id[kHeaderSize + 26 + 6] ^= 1;
    struct Case {
        const char* name;
        std::string datagram;
    } cases[] = {
        {"a changed byte", changed},
        {"another key id", other_key_id},
        {"cut short", message.substr(0, message.size() - 20)},
        {"a stop with a payload", alice.SealTo(bob, "x", Kind::kStop)},
    };
    // Each case goes straight to ReceiveSealed rather than through Take, so the trace names the
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = private_wire::FindPrivatePart(c.datagram);
        ASSERT_TRUE(part);
        const auto received = bob.messages->ReceiveSealed(c.datagram, *part, kAliceAddress);
        // Every case gets the same unreadable line, which names only the address and no name
        // field.
        EXPECT_EQ(received.opening, PrivateMessages::Opening::kUnreadable);
        EXPECT_EQ(received.line, "*** A private message from 198.18.0.1 could not be read");
        EXPECT_EQ(files::Read(bob.folder / "QuibblyPC.cfg"), contacts_before);
    }
    // The untouched message still opens afterwards, so none of the refused datagrams moved the
    // counter.
    EXPECT_EQ(bob.Take(alice, message).opening, PrivateMessages::Opening::kOpened);
}

TEST_F(PrivateMessagesTest, AnAuthenticMessageMovesTheContact) {
    MakePrivate();
    const std::string message = alice.SealTo(bob, " <Alice> moved");
    const auto part = private_wire::FindPrivatePart(message);
    // The same message arriving from another address; it opens because it was sealed under the
    // contact's key.
    const auto received = bob.messages->ReceiveSealed(message, *part, "203.0.113.9");
    EXPECT_EQ(received.opening, PrivateMessages::Opening::kOpened);
    // An authentic message moves the contact to the new address instead of adding a second one.
    EXPECT_TRUE(bob.messages->IsPrivate("203.0.113.9"));
    EXPECT_FALSE(bob.messages->IsPrivate(kAliceAddress));
}

TEST_F(PrivateMessagesTest, AStopEndsItOnBothSides) {
    MakePrivate();
    // Stop sends one sealed datagram and ends Alice's side at once, without waiting for Bob.
    const auto stop = alice.messages->Stop(kBobAddress, alice.Header(), alice.NameField());
    ASSERT_EQ(stop.datagrams.size(), 1u);
    EXPECT_EQ(alice.messages->StateAt(kBobAddress), PrivateState::kNotPrivate);
    const auto received = bob.Take(alice, stop.datagrams[0]);
    EXPECT_EQ(received.opening, PrivateMessages::Opening::kStopped);
    EXPECT_EQ(received.line, "*** <Alice> at 198.18.0.1 stopped private messages");
    EXPECT_EQ(bob.messages->StateAt(kAliceAddress), PrivateState::kNotPrivate);
    // The stop is saved: after a restart Bob still has no private contact at Alice's address.
    bob.Restart();
    EXPECT_EQ(bob.messages->StateAt(kAliceAddress), PrivateState::kNotPrivate);
}

// Alice reinstalls: her new key is offered from the same address. Bob is warned, keeps the old
// key until he accepts, and only then talks under the new one.
TEST_F(PrivateMessagesTest, ANewKeyIsNeverTakenSilently) {
    MakePrivate();
    // Sealed under the old key before the new offer arrives.
    const std::string under_old_key = alice.SealTo(bob, " <Alice> old");
    // Same address and name but a new folder, and so a new key.
    Copy new_alice(kAliceAddress, "Alice");
    const auto offer = new_alice.OfferTo(bob);
    const auto warned = bob.TakeOffer(new_alice, offer.datagrams[0]);
    EXPECT_EQ(warned.lines, Lines{"*** <Alice> at 198.18.0.1 offers a new key: compare the "
                                  "safety number before you accept it"});
    // The warning alone changes nothing: Bob stays private under the old key, and old-key messages
    // still open.
    EXPECT_TRUE(bob.messages->IsPrivate(kAliceAddress));
    EXPECT_EQ(bob.Take(alice, under_old_key).opening, PrivateMessages::Opening::kOpened);
    // SafetyNumberAt now gives the number for the offered new key, which Bob should compare before
    // accepting.
    const std::string new_safety = bob.messages->SafetyNumberAt(kAliceAddress);
    EXPECT_NE(new_safety, safety);

    // Only this accept switches Bob to the new key.
    const auto accepted = bob.AcceptFrom(new_alice);
    EXPECT_EQ(accepted.lines, Lines{PrivateNow(new_alice, new_safety)});
    // new_alice takes Bob's acceptance and becomes private herself.
    new_alice.TakeOffer(bob, accepted.datagrams[0]);
    EXPECT_EQ(bob.Take(new_alice, new_alice.SealTo(bob, " <Alice> new")).opening,
              PrivateMessages::Opening::kOpened);
    // Once the new key is in place, a message under the old one no longer opens.
    EXPECT_EQ(bob.Take(alice, alice.SealTo(bob, " <Alice> old again")).opening,
              PrivateMessages::Opening::kUnreadable);
}

TEST_F(PrivateMessagesTest, AKnownKeyFromANewAddressIsTheSameContactMoved) {
    MakePrivate();
    const auto offer = alice.OfferTo(bob);
    const auto part = private_wire::FindPrivatePart(offer.datagrams[0]);
    // The same offer arrives from a different address, with the key Bob already holds.
    const auto outcome = bob.messages->ReceiveOffer(
        "203.0.113.7", "<Alice>", *private_wire::OfferedKey(*part), bob.Header(), bob.NameField());
    // No line is shown and no second contact appears: the one contact now sits at the new address.
    EXPECT_EQ(outcome.lines, Lines{});
    EXPECT_TRUE(bob.messages->IsPrivate("203.0.113.7"));
    EXPECT_EQ(bob.messages->contacts().size(), 1u);
}

TEST_F(PrivateMessagesTest, UnsolicitedOffersAreKeptForTwentyAddressesAtMost) {
    // 25 strangers, each with its own folder and key, offer in order from .1 to .25.
    for (int i = 1; i <= 25; ++i) {
        Copy stranger("203.0.113." + std::to_string(i), "S" + std::to_string(i));
        bob.TakeOffer(stranger, stranger.OfferTo(bob).datagrams[0]);
    }
    // Only the most recent offers are kept; with 25 offers and a limit of twenty, the oldest five
    // (.1 to .5) are dropped and .6 onward stay.
    EXPECT_EQ(bob.messages->contacts().size(), kMostUnsolicitedOffers);
    EXPECT_EQ(bob.messages->StateAt("203.0.113.5"), PrivateState::kNotPrivate);
    EXPECT_EQ(bob.messages->StateAt("203.0.113.6"), PrivateState::kOfferedToUs);
    EXPECT_EQ(bob.messages->StateAt("203.0.113.25"), PrivateState::kOfferedToUs);
}

TEST_F(PrivateMessagesTest, ARestartKeepsTheContactsAndTheKey) {
    MakePrivate();
    // A clean reload shows no lines on either side.
    EXPECT_EQ(alice.Restart(), Lines{});
    EXPECT_EQ(bob.Restart(), Lines{});
    EXPECT_TRUE(alice.messages->IsPrivate(kBobAddress));
    EXPECT_EQ(alice.messages->SafetyNumberAt(kBobAddress), safety);
    EXPECT_EQ(bob.Take(alice, alice.SealTo(bob, " <Alice> after")).opening,
              PrivateMessages::Opening::kOpened);
    // The secret key is stored protected, never in clear.
    const std::string key_file = files::Read(alice.folder / "QuibblyPK.cfg").value_or("");
    // rfind from position 0 checks only that the file starts with the key file's first line.
    EXPECT_EQ(key_file.rfind("QBPK1\r\n", 0), 0u) << key_file;
}

TEST_F(PrivateMessagesTest, DamagedFilesAreKeptAsideAndSaid) {
    MakePrivate();
    const std::string contacts = files::Read(bob.folder / "QuibblyPC.cfg").value_or("");
    // Dropping the last five bytes damages the contacts file.
    ASSERT_TRUE(
        files::Write(bob.folder / "QuibblyPC.cfg", contacts.substr(0, contacts.size() - 5)));
    // The damaged file is set aside as .bad and none of its contacts are loaded.
    EXPECT_EQ(bob.Restart(), Lines{"*** The private messages file QuibblyPC.cfg could not be read: "
                                   "it is kept as .bad, and no contact is private"});
    EXPECT_FALSE(bob.messages->IsPrivate(kAliceAddress));
    EXPECT_TRUE(files::IsFile(bob.folder / "QuibblyPC.cfg.bad"));
    EXPECT_FALSE(files::IsFile(bob.folder / "QuibblyPC.cfg"));

    // A key file with the right first line but a body that cannot be read.
    ASSERT_TRUE(files::Write(alice.folder / "QuibblyPK.cfg", "QBPK1\r\nnot base64!\r\n"));
    const Lines lines = alice.Restart();
    // Two lines, the key file first: with the key unreadable, the contacts file is reported as
    // unreadable too.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("QuibblyPK.cfg could not be read"), std::string::npos);
    EXPECT_NE(lines[1].find("QuibblyPC.cfg could not be read"), std::string::npos);
    EXPECT_TRUE(files::IsFile(alice.folder / "QuibblyPK.cfg.bad"));
    EXPECT_FALSE(alice.messages->IsPrivate(kBobAddress));
    // Nothing private this run: no new key silently in place of the kept one.
    EXPECT_TRUE(alice.OfferTo(bob).failed);
    EXPECT_FALSE(files::IsFile(alice.folder / "QuibblyPK.cfg"));
}

TEST_F(PrivateMessagesTest, NoKeyIsKeptWhenItCannotBeProtected) {
    // The fake protector refuses to protect, so the offer fails and no key is stored at all.
    alice.protector.fail_protect = true;
    EXPECT_TRUE(alice.OfferTo(bob).failed);
    EXPECT_FALSE(files::IsFile(alice.folder / "QuibblyPK.cfg"));
}

TEST(PrivateContactsFileTest, ReadsBackWhatItWrites) {
    PrivateContactsFile file;
    file.last_sent_counter = 1765584000123;
    PrivateContact bob;
    bob.public_key = std::string(32, 'b');
    bob.address = "198.18.0.2";
    bob.name_field = "<Bob Two>";
    bob.we_offered = true;
    bob.last_counter = 99;
    // A contact with no key that we offered to reads back as kOffered.
    PrivateContact offered;
    offered.address = "198.18.0.3";
    offered.name_field = "<C>";
    offered.we_offered = true;
    file.contacts = {bob, offered};
    const std::string text = WritePrivateContacts(file);
    const auto back = ReadPrivateContacts(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->last_sent_counter, file.last_sent_counter);
    ASSERT_EQ(back->contacts.size(), 2u);
    EXPECT_EQ(back->contacts[0].public_key, bob.public_key);
    EXPECT_EQ(back->contacts[0].name_field, "<Bob Two>");
    EXPECT_EQ(back->contacts[0].last_counter, 99u);
    EXPECT_EQ(back->contacts[1].State(), PrivateState::kOffered);
    // Writing what was read gives back the same text, so each state has exactly one spelling in
    // the file.
    EXPECT_EQ(WritePrivateContacts(*back), text);
}

TEST(PrivateContactsFileTest, DamagedTextsAreRefused) {
    // A line the reader accepts: a 64-hex-digit key, then tab-separated fields ending with the
    // name field and CRLF. Each case below damages one part of a text like this.
    const std::string good_line = std::string(64, 'a') + "\t-\t198.18.0.2\t1\t5\t<Bob>\r\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"one byte", "Q"},
        {"another magic", "QBPC2\r\nC 0\r\n"},
        {"no counter line", "QBPC1\r\n"},
        {"counter not a number", "QBPC1\r\nC x\r\n"},
        {"no final line break", "QBPC1\r\nC 0\r\n" + good_line.substr(0, good_line.size() - 2)},
        {"a field short", "QBPC1\r\nC 0\r\n-\t198.18.0.2\t1\t5\t<Bob>\r\n"},
        {"a key of the wrong length",
         "QBPC1\r\nC 0\r\n" + std::string(62, 'a') + "\t-\t198.18.0.2\t1\t5\t<Bob>\r\n"},
        {"a key not hex",
         "QBPC1\r\nC 0\r\n" + std::string(64, 'z') + "\t-\t198.18.0.2\t1\t5\t<Bob>\r\n"},
        {"offered flag not 0 or 1",
         "QBPC1\r\nC 0\r\n" + std::string(64, 'a') + "\t-\t198.18.0.2\t2\t5\t<Bob>\r\n"},
        {"neither side offered", "QBPC1\r\nC 0\r\n-\t-\t198.18.0.2\t0\t5\t<Bob>\r\n"},
        {"no address", "QBPC1\r\nC 0\r\n" + std::string(64, 'a') + "\t-\t\t1\t5\t<Bob>\r\n"},
    };
    // The good line is accepted first, so each refusal below comes from its own damage.
    EXPECT_TRUE(ReadPrivateContacts("QBPC1\r\nC 0\r\n" + good_line));
    for (const Case& c : cases)
        EXPECT_FALSE(ReadPrivateContacts(c.text)) << c.name;
}

}  // namespace
