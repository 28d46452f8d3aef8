// The voice protocol's datagrams byte for byte, the CodecByte, and reading cut or hostile ones.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "voxling/codec_byte.h"
#include "voxling/datagram.h"

namespace {

using namespace voxling;

// Each int is cast to char, so zeros and values above 127 can be written into expected datagrams.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Dereferences FromDotted's optional, so only valid dotted text is passed.
PeerAddress Address(const char* dotted, uint16_t port) {
    return *PeerAddress::FromDotted(dotted, port);
}

class VoxlingDatagramTest : public ::testing::Test {};

// The low five bits are the codec index (0x1F gives 31). Bits 5-6 step the rate by 8000 (0x20
// gives 16000, 0x60 gives 32000). Bit 7 marks a sender without other parties (0x82).
// ConfiguredCodecByte sets bit 5 for its flag, and WithAloneBit changes only bit 7.
TEST_F(VoxlingDatagramTest, CodecByteFields) {
    struct Case {
        const char* name;
        uint8_t byte;
        int index;
        int rate;
        bool alone;
    };
    const Case cases[] = {
        {"GSM at 8000", 0x00, 0, 8000, false},       {"Truespeech HQ", 0x21, 1, 16000, false},
        {"G.723.1 alone", 0x82, 2, 8000, true},      {"top rate step", 0x60, 0, 32000, false},
        {"unknown codec 31", 0x1F, 31, 8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodecIndex(c.byte), c.index);
        EXPECT_EQ(SampleRate(c.byte), c.rate);
        EXPECT_EQ(SenderIsAlone(c.byte), c.alone);
    }
    EXPECT_EQ(ConfiguredCodecByte(2, false), 0x02);
    EXPECT_EQ(ConfiguredCodecByte(1, true), 0x21);
    EXPECT_EQ(WithAloneBit(0x21, true), 0xA1);
    EXPECT_EQ(WithAloneBit(0xA1, false), 0x21);
}

// Texts end with a NUL, and an empty optional text is left out with its NUL. The chat sequence
// number is little-endian, while ports are in network order.
TEST_F(VoxlingDatagramTest, BuiltByteForByte) {
    struct Case {
        const char* name;
        std::string built;
        std::string expected;
    };
    const Case cases[] = {
        {"Call with callee", BuildCall(0x21, "Ann", "bob"),
         Bytes({0x80,                 // Call
                0x21,                 // CodecByte: Truespeech, HQ
                'A', 'n', 'n', 0,     // caller identity
                'b', 'o', 'b', 0})},  // callee name
        {"Call without callee", BuildCall(0x00, "Ann", ""), Bytes({0x80, 0x00, 'A', 'n', 'n', 0})},
        {"Alerting", BuildAlerting(0x82, "Bo"),
         Bytes({0x81, 1,         // CallReply, Alerting
                0x82,            // CodecByte with the alone bit
                'B', 'o', 0})},  // callee identity
        {"Accept", BuildAccept(0x02, "Bo"), Bytes({0x81, 2, 0x02, 'B', 'o', 0})},
        {"Refuse with message", BuildRefuse("Bo", "out"),
         Bytes({0x81, 3,              // CallReply, Refuse
                'B', 'o', 0,          // callee identity
                'o', 'u', 't', 0})},  // refuse text
        {"Refuse plain", BuildRefuse("Bo", ""), Bytes({0x81, 3, 'B', 'o', 0})},
        {"NoCodec", BuildNoCodec("Bo"), Bytes({0x81, 4, 'B', 'o', 0})},
        {"Busy", BuildBusy("Bo"), Bytes({0x81, 5, 'B', 'o', 0})},
        {"AcceptAck fallback", BuildAcceptAck(true), Bytes({0x81, 6, 1})},
        {"Hangup no codec", BuildHangup(1), Bytes({0x82, 1})},
        {"Hangup to a stranger", BuildShortHangup(), Bytes({0x82})},
        {"Chat", BuildChat(false, "hi", 0x01020304),
         Bytes({0x83, 0,        // Chat, a line
                'h', 'i', 0,    // the line
                4, 3, 2, 1})},  // sequence number, little-endian
        {"Chat acknowledgement", BuildChat(true, "", 7), Bytes({0x83, 1, 0, 7, 0, 0, 0})},
        {"ShortMessage", BuildShortMessage("Ann", "yo"),
         Bytes({0x84, 'A', 'n', 'n', 0, 'y', 'o', 0})},
        {"ShortMessageReply", BuildShortMessageReply(3), Bytes({0x85, 3})},
        {"KeepAlive", BuildKeepAlive(), Bytes({0x86})},
        {"ConferenceJoin step 0", BuildConferenceJoin(0, "Ann"),
         Bytes({0x8E, 0, 'A', 'n', 'n', 0})},
        {"ConferenceJoin step 2", BuildConferenceJoin(2, "Ann"), Bytes({0x8E, 2})},
        {"Register", BuildRegister("Ann", "pw", {192, 0, 2, 7}, 11676),
         Bytes({0x90,              // Register
                'A', 'n', 'n', 0,  // identity
                'p', 'w', 0,       // password
                192, 0, 2, 7,      // local IPv4 address
                0x2D, 0x9C})},     // port 11676, network order
        {"RegisterReply", BuildRegisterReply(-1), Bytes({0x91, 0xFF})},
        {"Lookup", BuildLookup("bob"), Bytes({0x92, 'b', 'o', 'b', 0})},
        {"LookupReply found", BuildLookupFound(Address("127.0.0.1", 0x1234), "bob"),
         Bytes({0x93, 0,              // LookupReply, found
                127, 0, 0, 1,         // IPv4 address
                0x12, 0x34,           // port, network order
                'b', 'o', 'b', 0})},  // the name asked for
        {"LookupReply not found", BuildLookupNotFound(1), Bytes({0x93, 1})},
        {"ConferenceList",
         BuildConferenceList({{Address("127.0.0.2", 11676), "A"}, {Address("127.0.0.3", 258), ""}}),
         Bytes({0x8D,                              // ConferenceList
                127, 0, 0, 2, 0x2D, 0x9C, 'A', 0,  // first entry
                127, 0, 0, 3, 0x01, 0x02, 0})},    // second entry, empty name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built, c.expected);
    }
}

// The nine bytes are the kind byte, two NULs, four address bytes and two port bytes: 8 + 6 + 9 =
// 23.
TEST_F(VoxlingDatagramTest, RegisterIsNineBytesLongerThanItsTexts) {
    EXPECT_EQ(BuildRegister("identity", "secret", {}, 1).size(), 8u + 6u + 9u);
}

TEST_F(VoxlingDatagramTest, ConferenceListStopsBefore500Bytes) {
    // Each entry with a 93-character name takes 6 + 94 = 100 bytes: four fit after the first
    // byte (401), a fifth would make 501.
    std::vector<ConferenceEntry> entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back({Address("127.0.0.1", static_cast<uint16_t>(1000 + i)),
                           std::string(93, static_cast<char>('a' + i))});
    entries[5].name = "x";  // short, but after the one that did not fit: left out too
    const std::string list = BuildConferenceList(entries);
    // One list byte plus four entries of 100 bytes is 401.
    EXPECT_EQ(list.size(), 401u);
    ASSERT_EQ(ParseConferenceList(list).size(), 4u);
    // The entries kept are the first four in order, so the fourth has port 1003.
    EXPECT_EQ(ParseConferenceList(list)[3].address.port, 1003);

    entries.resize(5);
    entries[4].name = std::string(92, 'e');  // exactly 500 bytes
    // 1 + 4 * 100 + (6 + 93) = 500: a list may reach 500 bytes exactly.
    EXPECT_EQ(BuildConferenceList(entries).size(), 500u);
}

// Each reader gets back the fields its builder wrote, including a sequence number near the 32-bit
// top.
TEST_F(VoxlingDatagramTest, ReadsWhatItBuilds) {
    const auto call = ParseCall(BuildCall(0x21, "Ann", "bob"));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->codec_byte, 0x21);
    EXPECT_EQ(call->identity, "Ann");
    EXPECT_EQ(call->callee, "bob");

    const auto refuse = ParseCallReply(BuildRefuse("Bo", "gone"));
    ASSERT_TRUE(refuse);
    EXPECT_EQ(refuse->kind, ReplyKind::kRefuse);
    EXPECT_EQ(refuse->identity, "Bo");
    EXPECT_EQ(refuse->message, "gone");

    const auto chat = ParseChat(BuildChat(true, "ok", 0xFFFFFFFE));
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->acknowledgement);
    EXPECT_EQ(chat->line, "ok");
    EXPECT_EQ(chat->sequence, 0xFFFFFFFE);

    const auto registration = ParseRegister(BuildRegister("Ann", "pw", {10, 1, 2, 3}, 4321));
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->identity, "Ann");
    EXPECT_EQ(registration->password, "pw");
    EXPECT_EQ(registration->local_ip, (std::array<uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(registration->port, 4321);

    const auto found = ParseLookupReply(BuildLookupFound(Address("127.0.0.9", 40000), "bob"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->found);
    EXPECT_EQ(found->address, Address("127.0.0.9", 40000));
    EXPECT_EQ(found->name, "bob");

    EXPECT_EQ(ParseRegisterReply(BuildRegisterReply(3)), 3);
    EXPECT_EQ(ParseHangupReason(BuildHangup(1)), 1);
    // A hangup without a reason byte reads as reason 0.
    EXPECT_EQ(ParseHangupReason(BuildShortHangup()), 0);
}

TEST_F(VoxlingDatagramTest, TextsAreCutToTheirFieldsAndToTheDatagram) {
    const std::string long_name(150, 'n');
    // With no NUL, the identity runs to the datagram's end and is cut to 99 characters, leaving
    // nothing for a callee.
    const auto call = ParseCall(Bytes({0x80, 0}) + long_name);  // no NUL at all
    ASSERT_TRUE(call);
    EXPECT_EQ(call->identity, std::string(99, 'n'));
    EXPECT_EQ(call->callee, "");

    const auto refuse = ParseCallReply(Bytes({0x81, 3, 'B', 0}) + std::string(400, 'm'));
    ASSERT_TRUE(refuse);
    // The refuse text is cut to 299 characters.
    EXPECT_EQ(refuse->message, std::string(299, 'm'));

    const auto lookup = ParseLookupReply(Bytes({0x93, 0, 127, 0, 0, 1, 0, 80}) + "bo");
    ASSERT_TRUE(lookup);
    // A name without a NUL ends at the end of the datagram.
    EXPECT_EQ(lookup->name, "bo");
}

// Every reader on datagrams cut at every length: fixed fields past the end make the datagram
// unreadable, texts end at the end.
TEST_F(VoxlingDatagramTest, TruncatedDatagrams) {
    struct Case {
        const char* name;
        std::string datagram;
        bool readable;
    };
    // A missing fixed field (CodecByte, kind, flag, step, address, port or result) or an unknown
    // kind or step makes the datagram unreadable. A text may stop at the end without its NUL. If
    // the password never ends, the address and port after it cannot be found. A found reply with
    // address and port but no name byte is rejected.
    const Case cases[] = {
        {"Call without CodecByte", Bytes({0x80}), false},
        {"Call without identity", Bytes({0x80, 0}), true},
        {"Alerting without CodecByte", Bytes({0x81, 1}), false},
        {"Accept without identity", Bytes({0x81, 2, 0}), true},
        {"CallReply without kind", Bytes({0x81}), false},
        {"CallReply kind 0", Bytes({0x81, 0, 'x', 0}), false},
        {"CallReply kind 7", Bytes({0x81, 7, 'x', 0}), false},
        {"AcceptAck without flag", Bytes({0x81, 6}), false},
        {"Refuse identity only, no NUL", Bytes({0x81, 3, 'B'}), true},
        {"Chat without kind", Bytes({0x83}), false},
        {"ShortMessage without identity", Bytes({0x84}), false},
        {"ConferenceJoin without step", Bytes({0x8E}), false},
        {"ConferenceJoin step 3", Bytes({0x8E, 3}), false},
        {"Register without port", Bytes({0x90, 'a', 0, 'p', 0, 1, 2, 3, 4, 5}), false},
        {"Register without password NUL", Bytes({0x90, 'a', 0, 'p', 1, 2, 3, 4, 5, 6}), false},
        {"RegisterReply without result", Bytes({0x91}), false},
        {"LookupReply found with 8 bytes", Bytes({0x93, 0, 1, 2, 3, 4, 5, 6}), false},
        {"LookupReply not found", Bytes({0x93, 2}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool readable = false;
        // The first byte is cast to uint8_t so that 0x80 and above compare as kinds even where
        // char is signed.
        switch (static_cast<uint8_t>(c.datagram[0])) {
            case 0x80:
                readable = ParseCall(c.datagram).has_value();
                break;
            case 0x81:
                readable = ParseCallReply(c.datagram).has_value();
                break;
            case 0x83:
                readable = ParseChat(c.datagram).has_value();
                break;
            case 0x84:
                readable = ParseShortMessage(c.datagram).has_value();
                break;
            case 0x8E:
                readable = ParseConferenceJoin(c.datagram).has_value();
                break;
            case 0x90:
                readable = ParseRegister(c.datagram).has_value();
                break;
            case 0x91:
                readable = ParseRegisterReply(c.datagram).has_value();
                break;
            case 0x93:
                readable = ParseLookupReply(c.datagram).has_value();
                break;
        }
        EXPECT_EQ(readable, c.readable);
    }
}

// The line is still read; the sequence is -1 unless all four bytes follow its NUL.
TEST_F(VoxlingDatagramTest, ChatSequenceNeedsFourBytesAfterTheNul) {
    struct Case {
        const char* name;
        std::string datagram;
        int64_t sequence;
    };
    const Case cases[] = {
        {"whole", Bytes({0x83, 0, 'a', 0, 9, 0, 0, 0}), 9},
        {"three bytes", Bytes({0x83, 0, 'a', 0, 9, 0, 0}), -1},
        {"no NUL", Bytes({0x83, 0, 'a', 'b', 'c', 'd', 'e'}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chat = ParseChat(c.datagram);
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->sequence, c.sequence);
    }
}

TEST_F(VoxlingDatagramTest, ConferenceListDropsACutEntry) {
    const std::string whole =
        BuildConferenceList({{Address("127.0.0.2", 5), "Ann"}, {Address("127.0.0.3", 6), "Bo"}});
    // The whole list is 1 + (6 + 4) + (6 + 3) = 20 bytes. Cutting two bytes leaves the second name
    // as "B" without its NUL, so both entries stay.
    EXPECT_EQ(ParseConferenceList(whole.substr(0, whole.size() - 2)).size(), 2u);  // name cut
    // At 16 bytes, the second entry has only 5 of its 6 address and port bytes, so it is dropped.
    EXPECT_EQ(ParseConferenceList(whole.substr(0, 11 + 5)).size(), 1u);            // port cut
    EXPECT_TRUE(ParseConferenceList(Bytes({0x8D})).empty());
}

// The frames are (length - 1) / frame_size, rounded down, after the CodecByte. For example, 1 + 2
// * 65 + 10 gives 140 / 65 = 2.
TEST_F(VoxlingDatagramTest, AudioKeepsOnlyWholeFrames) {
    struct Case {
        const char* name;
        size_t length;
        size_t frame_size;
        size_t frames;
    };
    const Case cases[] = {
        {"four GSM frames", 1 + 4 * 65, 65, 4},
        {"partial last frame", 1 + 2 * 65 + 10, 65, 2},
        {"less than a frame", 1 + 20, 24, 0},
        {"CodecByte only", 1, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeFrames(std::string(c.length, '\x01'), c.frame_size), c.frames);
    }
}

// Random bytes behind every first byte: the readers must stay inside the datagram (ASan checks).
TEST_F(VoxlingDatagramTest, RandomDatagramsAreReadSafely) {
    // A fixed seed makes every run read the same datagrams.
    std::mt19937 random(9);
    for (int round = 0; round < 20000; ++round) {
        std::string datagram(random() % 64 + 1, '\0');
        for (char& c : datagram)
            c = static_cast<char>(random() % 4 == 0 ? 0 : random());
        // The first byte cycles through 0x80 to 0x93, twenty kinds, so each reader gets its own
        // kind as well as others.
        datagram[0] = static_cast<char>(0x80 + round % 0x14);
        ParseCall(datagram);
        ParseCallReply(datagram);
        ParseHangupReason(datagram);
        ParseChat(datagram);
        ParseShortMessage(datagram);
        ParseConferenceList(datagram);
        ParseConferenceJoin(datagram);
        ParseRegister(datagram);
        ParseRegisterReply(datagram);
        ParseLookupReply(datagram);
        WholeFrames(datagram, 24);
        const auto call = ParseCall(datagram);
        if (call) {
            // However the bytes fall, an identity is never longer than kNameField.
            EXPECT_LE(call->identity.size(), kNameField);
        }
    }
}

}  // namespace
