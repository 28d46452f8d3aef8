// Private messages on the wire: the published vectors byte for byte, and datagrams that must not
// open.
#include "messenger/private_wire.h"

#include <gtest/gtest.h>

#include <string>

#include "common/crypto.h"
#include "common/text.h"
#include "messenger/datagram.h"

namespace {

using namespace private_wire;

// Bad hex gives an empty string, which the vector comparisons below would then catch.
std::string FromHex(std::string_view hex) {
    return BytesOfHex(hex).value_or("");
}

std::string ToHex(std::string_view bytes) {
    return HexText(bytes);
}

// The fixed keys, session key, nonce and counter of the vectors; the datagrams below must be built
// byte for byte from them.
const std::string kAliceSecret =
    FromHex("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");
const std::string kAlicePublic =
    FromHex("07a37cbc142093c8b755dc1b10e86cb426374ad16aa853ed0bdfc0b2b86d1c7c");
const std::string kBobSecret =
    FromHex("65666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f8081828384");
const std::string kBobPublic =
    FromHex("5714769d116bf76436ae74bc793d2c30ad1903c59ac5273805c7e2698b410c36");
const std::string kKey =
    FromHex("501ed6280fcb0528cee8e87f13777d71cc93db70ceae0798ebbba175ff7c9e06");
const std::string kNonce = FromHex("c8c9cacbcccdcecfd0d1d2d3");
constexpr uint64_t kCounter = 1765584000000;
const std::string kOffer = FromHex(
    "3139382e31382e302e3120202020203c416c6963653e2020202020202020203c416c6963653e205b707269766174"
    "65206d65737361676573206f6666657265645d00514250314f07a37cbc142093c8b755dc1b10e86cb426374ad16a"
    "a853ed0bdfc0b2b86d1c7c");
const std::string kMessage = FromHex(
    "3139382e31382e302e3120202020203c416c6963653e2020202020202020203c416c6963653e205b707269766174"
    "65206d6573736167655d00514250314daaa8fff703b50b22c8c9cacbcccdcecfd0d1d2d39c8e833eb6327d813f38"
    "5d0cf2f7b50daa5538051f64dd3ec84c4da0aeb568b5f9a942e20f6d53");

// Alice's header, as every vector datagram carries it.
std::string AliceHeader() {
    return BuildHeader("198.18.0.1", "Alice");
}

TEST(PrivateWireTest, KeysAndNumbersOfTheVectors) {
    EXPECT_EQ(crypto::X25519PublicKey(kAliceSecret), kAlicePublic);
    EXPECT_EQ(crypto::X25519PublicKey(kBobSecret), kBobPublic);
    // A key id is eight bytes, that is 16 hex digits.
    EXPECT_EQ(ToHex(KeyId(kAlicePublic)), "aaa8fff703b50b22");
    EXPECT_EQ(ToHex(KeyId(kBobPublic)), "eed385a24ef7976a");
    // Both sides derive the same key and see the same safety number.
    EXPECT_EQ(SessionKey(kAliceSecret, kAlicePublic, kBobPublic), kKey);
    EXPECT_EQ(SessionKey(kBobSecret, kBobPublic, kAlicePublic), kKey);
    // The safety number does not depend on the order of the two keys.
    EXPECT_EQ(SafetyNumber(kAlicePublic, kBobPublic), "41477 16995 37269 73017 79135 40708");
    EXPECT_EQ(SafetyNumber(kBobPublic, kAlicePublic), "41477 16995 37269 73017 79135 40708");
}

TEST(PrivateWireTest, OfferAndMessageOfTheVectors) {
    // Building the offer must give the vector's exact bytes.
    EXPECT_EQ(ToHex(BuildOffer(AliceHeader(), "<Alice>", kAlicePublic)), ToHex(kOffer));
    const auto offer = FindPrivatePart(kOffer);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->kind, 'O');
    EXPECT_EQ(OfferedKey(*offer), kAlicePublic);
    // An offer carries a key, not a sealed key id.
    EXPECT_EQ(SealedKeyId(*offer), std::nullopt);

    // Sealing with the vector's fixed nonce and counter makes the output fixed, so it can be
    // compared byte for byte.
    const auto message = BuildSealed(Kind::kMessage, AliceHeader(), "<Alice>", KeyId(kAlicePublic),
                                     kKey, kNonce, kCounter, " <Alice> hi Bob");
    ASSERT_TRUE(message);
    EXPECT_EQ(ToHex(*message), ToHex(kMessage));
    const auto part = FindPrivatePart(kMessage);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->kind, 'M');
    EXPECT_EQ(SealedKeyId(*part), KeyId(kAlicePublic));
    const auto opened = OpenSealed(kMessage, *part, kKey);
    ASSERT_TRUE(opened);
    // Opening gives back the same counter and payload that were sealed.
    EXPECT_EQ(opened->counter, kCounter);
    EXPECT_EQ(opened->payload, " <Alice> hi Bob");
    // The visible text is what a copy without this feature shows.
    EXPECT_EQ(ParseDatagram(kMessage).payload.substr(0, 26), " <Alice> [private message]");
}

TEST(PrivateWireTest, EchoAndStopOpenWithTheirOwnTexts) {
    const std::string header = BuildHeader("198.18.0.2", "Bob");
    const auto echo = BuildSealed(Kind::kEcho, header, "<Bob>", KeyId(kBobPublic), kKey, kNonce, 5,
                                  " <Alice> hi Bob");
    ASSERT_TRUE(echo);
    // The echo's visible text is " [private echo]" and its NUL, 16 bytes, with no name field; the
    // stop's visible text, 33 bytes, names the sender.
    EXPECT_EQ(echo->substr(kHeaderSize, 16), std::string(" [private echo]") + '\0');
    const auto stop =
        BuildSealed(Kind::kStop, header, "<Bob>", KeyId(kBobPublic), kKey, kNonce, 6, "");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->substr(kHeaderSize, 33), std::string(" <Bob> [private messages stopped]"));
    // Both kinds open with the same key a message uses.
    for (const std::string* datagram : {&*echo, &*stop}) {
        const auto part = FindPrivatePart(*datagram);
        ASSERT_TRUE(part);
        EXPECT_TRUE(OpenSealed(*datagram, *part, kKey));
    }
}

TEST(PrivateWireTest, APayloadTooLongIsCutToFitTheDatagram) {
    // A 10000-byte payload cannot fit, and sealing cuts it instead of failing.
    const auto message = BuildSealed(Kind::kMessage, AliceHeader(), "<Alice>", KeyId(kAlicePublic),
                                     kKey, kNonce, kCounter, std::string(10000, 'x'));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->size(), kMaxDatagram);
    const auto opened = OpenSealed(*message, *FindPrivatePart(*message), kKey);
    ASSERT_TRUE(opened);
    // What remains after the fixed parts: 26 is the visible text, 12 the nonce's length, 8 the key
    // id's length, and the rest of the sum is the other fixed parts.
    EXPECT_EQ(opened->payload, std::string(kMaxDatagram - 30 - 26 - 6 - 8 - 12 - 8 - 16, 'x'));
}

// Any single bit changed anywhere in a sealed message, header and visible text included, and it
// does not open (or is no private datagram at all).
TEST(PrivateWireTest, NoChangedBitOpens) {
    // Every bit of the vector message is flipped once, one bit at a time.
    for (size_t byte = 0; byte < kMessage.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string changed = kMessage;
            changed[byte] = static_cast<char>(changed[byte] ^ (1 << bit));
            const auto part = FindPrivatePart(changed);
            // A flip that stops the datagram being found as private is allowed; one still found
            // must not open.
            if (part) {
                EXPECT_FALSE(OpenSealed(changed, *part, kKey)) << "byte " << byte << " bit " << bit;
            }
        }
    }
}

TEST(PrivateWireTest, DatagramsThatAreNoneOrDoNotOpen) {
    const auto part = FindPrivatePart(kMessage);
    ASSERT_TRUE(part);
    // Any other 32-byte key must not open it.
    EXPECT_FALSE(OpenSealed(kMessage, *part, std::string(32, 'k'))) << "another key";
    // Every shorter cut, down to empty, is either not found or does not open.
    for (size_t length = 0; length < kMessage.size(); ++length) {
        const std::string cut = kMessage.substr(0, length);
        const auto cut_part = FindPrivatePart(cut);
        if (cut_part) {
            EXPECT_FALSE(OpenSealed(cut, *cut_part, kKey)) << "cut to " << length;
        }
    }
    struct Case {
        const char* name;
        std::string datagram;
    } cases[] = {
        {"an ordinary message", AliceHeader() + " <Alice> hi"},
        {"the marker inside the header",
         std::string("198.18.0.1") + '\0' + "QBP1M" + std::string(100, 'x')},
        {"no kind byte", AliceHeader() + " x" + '\0' + "QBP1"},
        {"short header", "198.18"},
    };
    // None of these counts as a private datagram at all.
    for (const Case& c : cases)
        EXPECT_FALSE(FindPrivatePart(c.datagram)) << c.name;
    // Found, but of the wrong kind or length.
    std::string wrong_kind = kMessage;
    // The kind byte, five bytes after the visible text, set to an unknown kind.
    wrong_kind[kHeaderSize + 26 + 5] = 'X';
    EXPECT_FALSE(SealedKeyId(*FindPrivatePart(wrong_kind)));
    // An offer one byte short or one byte long yields no key: the key must have its exact length.
    EXPECT_FALSE(OfferedKey(*FindPrivatePart(kOffer.substr(0, kOffer.size() - 1))));
    EXPECT_FALSE(OfferedKey(*FindPrivatePart(kOffer + "x")));
    const std::string stop_with_payload = *BuildSealed(
        Kind::kStop, AliceHeader(), "<Alice>", KeyId(kAlicePublic), kKey, kNonce, 1, "extra");
    // A stop must carry no payload, so one with a payload is refused before any opening.
    EXPECT_FALSE(SealedKeyId(*FindPrivatePart(stop_with_payload)));
}

TEST(PrivateWireTest, ASmallOrderPublicKeyGivesNoKey) {
    EXPECT_FALSE(SessionKey(kAliceSecret, kAlicePublic, std::string(32, '\0')));
    // A peer key of the wrong length gives no key either.
    EXPECT_FALSE(SessionKey(kAliceSecret, kAlicePublic, "short"));
}

TEST(PrivateWireTest, HkdfOfRfc5869) {
    // RFC 5869, test case 1.
    EXPECT_EQ(
        ToHex(crypto::HkdfSha256(FromHex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"),
                                 FromHex("000102030405060708090a0b0c"),
                                 FromHex("f0f1f2f3f4f5f6f7f8f9"), 42)),
        "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    // Test case 3: no salt, no info.
    EXPECT_EQ(
        ToHex(crypto::HkdfSha256(FromHex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), {}, {},
                                 42)),
        "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(PrivateWireTest, RandomBytesDiffer) {
    const auto one = crypto::RandomBytes(32);
    const auto two = crypto::RandomBytes(32);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->size(), 32u);
    // Two 32-byte draws are expected to differ.
    EXPECT_NE(*one, *two);
}

}  // namespace
