// The voice protocol's server-side readers and the named not-found reply.
#include <gtest/gtest.h>

#include "test_support.h"
#include "voxling/datagram.h"

namespace {

using namespace voxling;

// The expected bytes are the 0x93 reply type, a status byte of 1 for not found, six zero bytes
// where the address and port would go, and then the asked name ending in NUL.
TEST(ServerDatagramTest, NamedNotFoundReplyByteForByte) {
    EXPECT_EQ(BuildLookupNotFound(1, "bob"), Bytes({0x93, 1,           // LookupReply, not found
                                                    0, 0, 0, 0, 0, 0,  // no address, no port
                                                    'b', 'o', 'b', 0}));
    // What the voice program reads of it: not found, whatever the name.
    const auto read = ParseLookupReply(BuildLookupNotFound(1, "bob"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->found);
}

// ParseLookup returns the bytes after the 0x92 type up to the first NUL, or up to the datagram's
// end when there is none. It does not cap the name at the client's field, so a 400-byte name comes
// back whole.
TEST(ServerDatagramTest, LookupNameIsReadWhole) {
    struct Case {
        const char* name;
        std::string datagram;
        std::string asked;
    };
    const Case cases[] = {
        {"as the voice program sends it", BuildLookup("ann"), "ann"},
        {"longer than the client's field", BuildLookup(std::string(400, 'x')),
         std::string(400, 'x')},
        {"without NUL", Bytes({0x92, 'a', 'b'}), "ab"},
        {"bytes after the NUL", Bytes({0x92, 'a', 0, 'z'}), "a"},
        {"no name", Bytes({0x92}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseLookup(c.datagram), c.asked);
    }
}

TEST(ServerDatagramTest, RegisterReadWithAWiderField) {
    const std::string datagram = BuildRegister(std::string(150, 'n'), "pw", {10, 0, 0, 2}, 11676);
    const auto cut = ParseRegister(datagram);
    // Without a width, ParseRegister cuts the identity to kNameField. Given kDatagramSize, it
    // keeps all 150 bytes and still finds the password, local address and port after them.
    const auto whole = ParseRegister(datagram, kDatagramSize);
    ASSERT_TRUE(cut && whole);
    EXPECT_EQ(cut->identity.size(), kNameField);
    EXPECT_EQ(whole->identity, std::string(150, 'n'));
    EXPECT_EQ(whole->password, "pw");
    EXPECT_EQ(whole->local_ip, (std::array<uint8_t, 4>{10, 0, 0, 2}));
    EXPECT_EQ(whole->port, 11676);
}

}  // namespace
