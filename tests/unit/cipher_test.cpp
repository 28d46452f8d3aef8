// The payload cipher: the key rule, the generator stream with its wrap-around, and the
// encryption switch.
#include "messenger/cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fakes/messenger_harness.h"

namespace {

// The generator as published (Park and Miller, with the negative case corrected), for checking
// where ours parts from it.
std::vector<uint32_t> CorrectedWords(uint32_t seed, size_t count) {
    // The 64-bit state keeps s * 16807 from overflowing, so this is the exact sequence s = s *
    // 16807 mod 2147483647. From seed 1 it gives 16807, then 282475249.
    std::vector<uint32_t> words;
    uint64_t s = seed;
    for (size_t i = 0; i < count; ++i) {
        s = s * 16807 % 2147483647;
        words.push_back(static_cast<uint32_t>(s));
    }
    return words;
}

// The words our stream XORs on, read back from a scrambled text of zero bytes.
std::vector<uint32_t> StreamWords(int32_t key, size_t count) {
    // Scramble XORs the stream onto the text, so scrambling zero bytes leaves the stream itself.
    std::string zeros(count * 4, '\0');
    Scramble(zeros, key);
    std::vector<uint32_t> words;
    for (size_t i = 0; i < count; ++i) {
        uint32_t w = 0;
        // Each word is rebuilt with its first byte as the lowest, following the little-endian byte
        // order the tests below expect.
        for (int b = 3; b >= 0; --b)
            w = (w << 8) | static_cast<unsigned char>(zeros[i * 4 + b]);
        words.push_back(w);
    }
    return words;
}

// This builds a string from raw byte values, so expected results can be written as numbers.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string text;
    for (unsigned v : values)
        text += static_cast<char>(v);
    return text;
}

TEST(CipherTest, AddressKey) {
    struct Case {
        const char* name;
        const char* address;
        int32_t key;
    } cases[] = {
        {"digits above 2147483647", "192.168.100.200", -2147483647 - 1},
        {"digits within range", "76.12.133.7", 76121337},
        {"a documentation address", "203.0.113.5", 20301135},
        {"loopback", "127.0.0.1", 127001},
        {"the largest key", "2.147.483.647", 2147483647},
        {"one past it", "2.147.483.648", -2147483647 - 1},
        {"empty address field", "", 0},
        {"leading spaces skipped", "  10.0.0.5", 10005},
        {"a trailing space makes it no number", "10.0.0.5 ", 0},
        {"a host name is no number", "host.example", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddressKey(c.address), c.key);
    }
}

TEST(CipherTest, KeyOneGivesThePublishedFirstWords) {
    std::string text(12, '\0');
    Scramble(text, 1);
    // 16807 is 0x41A7, so its bytes go out low-first as A7 41 00 00.
    EXPECT_EQ(text, Bytes({0xA7, 0x41, 0x00, 0x00,     // 16807
                           0xF1, 0x3A, 0xD6, 0x10,     // 282475249
                           0xD9, 0xAC, 0xB7, 0x60}));  // 1622650073
}

// Six bytes use one whole word and the low two bytes of the next. 'c' and 'd' come through
// unchanged because the top two bytes of 16807 are zero.
TEST(CipherTest, ShortLastGroupTakesTheLowBytes) {
    std::string text = "abcdef";
    Scramble(text, 1);
    EXPECT_EQ(text, Bytes({'a' ^ 0xA7, 'b' ^ 0x41, 'c', 'd',  // 16807
                           'e' ^ 0xF1, 'f' ^ 0x3A}));         // 282475249, low two bytes
}

// The negative intermediate wraps round instead of being corrected: the 39th word of key 1 is the
// first to differ from the published sequence.
TEST(CipherTest, WrapAroundPartsFromThePublishedSequenceAtWord39) {
    const std::vector<uint32_t> ours = StreamWords(1, 40);
    const std::vector<uint32_t> published = CorrectedWords(1, 40);
    // The first 38 words, indexes 0 to 37, match the published generator exactly.
    EXPECT_EQ(std::vector<uint32_t>(ours.begin(), ours.begin() + 38),
              std::vector<uint32_t>(published.begin(), published.begin() + 38));
    EXPECT_NE(ours[38], published[38]);
}

// A 200-byte message from a copy with key 1 reads back whole with our stream; the published
// generator garbles it from byte 152 on.
TEST(CipherTest, TwoHundredByteMessageNeedsTheWrapAround) {
    // 200 bytes take 50 words. Word index 38 covers bytes 152 to 155, which is why decoding with
    // the published words first goes wrong at byte 152.
    std::string message;
    for (int i = 0; i < 200; ++i)
        message += static_cast<char>('A' + i % 26);
    std::string wire = message;
    Scramble(wire, 1);

    std::string ours = wire;
    Scramble(ours, 1);
    EXPECT_EQ(ours, message);

    std::string published = wire;
    const std::vector<uint32_t> words = CorrectedWords(1, 50);
    // This XORs each byte with the matching low-first byte of a published word, doing what
    // Scramble does but with the corrected generator.
    for (size_t i = 0; i < published.size(); ++i)
        published[i] = static_cast<char>(published[i] ^ ((words[i / 4] >> (8 * (i % 4))) & 0xFF));
    EXPECT_EQ(published.substr(0, 152), message.substr(0, 152));
    EXPECT_NE(published.substr(152), message.substr(152));
}

TEST(CipherTest, ScrambleTwiceRestoresEveryLength) {
    // The lengths include 0 and counts that are not multiples of four. A change is required only
    // from four bytes up, while the round trip is checked for every length and key.
    for (size_t length : {0, 1, 3, 4, 5, 157, 8192}) {
        for (int32_t key : {1, -2147483647 - 1, 20301135, 127001}) {
            SCOPED_TRACE(std::to_string(length) + " bytes, key " + std::to_string(key));
            std::string text;
            for (size_t i = 0; i < length; ++i)
                text += static_cast<char>(i * 7 + 3);
            std::string changed = text;
            Scramble(changed, key);
            EXPECT_EQ(changed.size(), length);
            if (length >= 4) {
                EXPECT_NE(changed, text);
            }
            Scramble(changed, key);
            EXPECT_EQ(changed, text);
        }
    }
}

// Key 0, the key AddressKey gives an empty or non-numeric address, leaves the text as it is.
TEST(CipherTest, KeyZeroLeavesTheText) {
    std::string text = " <Tester> hi";
    Scramble(text, 0);
    EXPECT_EQ(text, " <Tester> hi");
}

// ---- The encryption switch ----

TEST(CipherTest, ToggleEncryption) {
    struct Step {
        const char* name;
        int32_t pop_down_before;
        int32_t encryption_after;
        int32_t pop_down_after;
        std::vector<std::string> statuses;
        const char* caption;
    } steps[] = {
        {"on: pop-down 1 becomes 2", 1, 1, 2, {"Encryption is ON"}, "&Encrypt is ON"},
        {"off: 2 back to 1, then flipped as by Ctrl+B",
         2,
         0,
         2,
         {"PopDown is Disabled", "Encryption is OFF"},
         "&Encrypt is Off"},
        {"on: pop-down 2 stays", 2, 1, 2, {"Encryption is ON"}, "&Encrypt is ON"},
        {"off with pop-down 1: disabled all the same",
         1,
         0,
         2,
         {"PopDown is Disabled", "Encryption is OFF"},
         "&Encrypt is Off"},
    };
    // All steps share one harness, so each step's encryption setting carries into the next. Each
    // toggle flips encryption. Turning it on raises pop-down 1 to 2. Turning it off always reports
    // "PopDown is Disabled" and ends with pop-down 2.
    MessengerHarness h;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        h.state.settings.pop_down = s.pop_down_before;
        h.view.send_text = "typed";
        h.view.book.statuses.clear();
        h.view.events().clear();

        h.core->ToggleEncryption();

        EXPECT_EQ(h.state.settings.encryption, s.encryption_after);
        EXPECT_EQ(h.state.settings.pop_down, s.pop_down_after);
        EXPECT_EQ(h.view.statuses(), s.statuses);
        EXPECT_EQ(h.view.captions[MenuCommand::kEncrypt], s.caption);
        EXPECT_EQ(h.view.send_text, "");  // cleared as by "Clear &Send"
        EXPECT_EQ(h.view.events().back(), "send style");
        EXPECT_FALSE(h.state.busy_flag);
    }
}

TEST(CipherTest, TurningOnDeletesTheSendSelection) {
    MessengerHarness h;
    h.view.send_text = "keep this";
    // A selection is set here so the test can check it is deleted before the send window is
    // cleared.
    h.view.send_selection = std::make_pair(size_t{5}, size_t{4});
    h.core->ToggleEncryption();
    const std::vector<std::string>& e = h.view.events();
    const auto deleted = std::find(e.begin(), e.end(), "send selection deleted");
    const auto cleared = std::find(e.begin(), e.end(), "send window: ");
    ASSERT_NE(deleted, e.end());
    EXPECT_LT(deleted, cleared);
}

// Monitoring finds encryption on in the settings and switches it on again, as the user would.
TEST(CipherTest, StartOfMonitoringAppliesEncryptionAgain) {
    MessengerHarness h;
    h.state.settings.encryption = 1;
    h.state.settings.pop_down = 1;
    // Monitoring starts with encryption 1 and pop-down 1, and must end with encryption still on,
    // pop-down raised to 2 and the busy flag released.
    h.Monitor();
    EXPECT_EQ(h.state.settings.encryption, 1);
    EXPECT_EQ(h.view.captions[MenuCommand::kEncrypt], "&Encrypt is ON");
    EXPECT_EQ(h.view.StatusText(), "Encryption is ON");
    EXPECT_EQ(h.state.settings.pop_down, 2);
    EXPECT_FALSE(h.state.busy_flag);
}

}  // namespace
