// Release signatures: a file signed with the test key verifies; any change to the file, the
// signature or the key is refused. The files come from tests/unit/data/signature (test keys only).
#include "common/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "data/signature/test_public_key.h"
#include "fakes/test_paths.h"

namespace {

// The signed program image, its signature and the matching DER public key, all read as raw bytes.
// Each test gets its own copies to alter.
class SignatureTest : public testing::Test {
  protected:
    const std::string program_ = TestDataBytes("pe_image/tiny.exe");
    const std::string signature_ = TestDataBytes("signature/tiny.exe.sig");
    const std::string key_ = TestDataBytes("signature/test_public_key.der");
};

TEST_F(SignatureTest, SignedFileVerifies) {
    EXPECT_TRUE(VerifySignature(program_, signature_, key_));
    // Empty data with its own signature also verifies, so zero-length input is not refused on its
    // own.
    EXPECT_TRUE(VerifySignature("", TestDataBytes("signature/empty.bin.sig"), key_));
}

// Every case must fail. The cases cover one-bit flips in the data, signature or key; length
// changes of one byte; swapped or reversed signatures; empty inputs; another RSA key; an
// elliptic-curve key; and 422 bytes of 0x30.
TEST_F(SignatureTest, AnyChangeIsRefused) {
    std::string flipped_data = program_;
    // XOR with 0x01 flips only the lowest bit of the middle byte.
    flipped_data[flipped_data.size() / 2] ^= 0x01;
    std::string flipped_signature = signature_;
    // Flips the lowest bit of byte 10 of the signature.
    flipped_signature[10] ^= 0x01;
    std::string flipped_key = key_;
    flipped_key[key_.size() - 20] ^= 0x01;  // inside the modulus
    struct Case {
        const char* name;
        std::string data;
        std::string signature;
        std::string key;
    } cases[] = {
        {"one byte of the file flipped", flipped_data, signature_, key_},
        {"file one byte short", program_.substr(0, program_.size() - 1), signature_, key_},
        {"file one byte longer", program_ + '\0', signature_, key_},
        {"empty file with the program's signature", "", signature_, key_},
        {"program with the empty file's signature", program_, TestDataBytes("signature/empty.bin.sig"),
         key_},
        {"one byte of the signature flipped", program_, flipped_signature, key_},
        {"signature truncated", program_, signature_.substr(0, signature_.size() - 1), key_},
        {"signature with a byte more", program_, signature_ + '\0', key_},
        {"no signature", program_, "", key_},
        {"signature reversed", program_, std::string(signature_.rbegin(), signature_.rend()), key_},
        {"another RSA key", program_, signature_, TestDataBytes("signature/other_public_key.der")},
        {"a P-256 key", program_, signature_, TestDataBytes("signature/ec_public_key.der")},
        {"key with a flipped modulus byte", program_, signature_, flipped_key},
        {"key truncated", program_, signature_, key_.substr(0, key_.size() - 1)},
        {"key with a trailing byte", program_, signature_, key_ + '\0'},
        {"no key", program_, signature_, ""},
        {"garbage key", program_, signature_, std::string(422, '\x30')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(VerifySignature(c.data, c.signature, c.key));
    }
}

// kTestPublicKey, which is compiled in from the header, must equal the DER file byte for byte and
// must verify the same signature.
TEST_F(SignatureTest, HeaderFromTheToolHoldsTheKeyBytes) {
    // tools/sign-release.sh public-header wrote this header from the test key's private half.
    EXPECT_EQ(kTestPublicKey, key_);
    EXPECT_TRUE(VerifySignature(program_, signature_, kTestPublicKey));
}

}  // namespace
