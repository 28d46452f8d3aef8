// Message and echo datagrams: header, payload, the size cut, parsing and the echo's payload.
#include "messenger/datagram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A message from 203.0.113.5 named Tester with the text "hi", encryption off: 42 bytes.
constexpr char kHiFromTester[] =
    "203.0.113.5"  // bytes 1-11 the sender's address
    "    "         // bytes 12-15 fill of the address field
    "<Tester>"     // bytes 16-23 the name field
    "       "      // bytes 24-30 fill of the name field
    " "            // byte 31 payload: a space,
    "<Tester>"     // bytes 32-39 the trimmed name field,
    " "            // byte 40 a space
    "hi";          // bytes 41-42 and the text

// The payload of kHiFromTester: what a normal echo sends back.
constexpr char kHiPayload[] = " <Tester> hi";

std::vector<unsigned char> BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

class DatagramTest : public ::testing::Test {};

TEST_F(DatagramTest, MessageByteForByte) {
    const std::string header = BuildHeader("203.0.113.5", "Tester");
    const std::string payload = MessagePayload("Tester", "hi");

    const std::string datagram = AssembleDatagram(header, payload);

    ASSERT_EQ(datagram.size(), 42u);
    EXPECT_EQ(BytesOf(datagram), BytesOf(std::string(kHiFromTester, 42)));
    EXPECT_EQ(payload, kHiPayload);
}

TEST_F(DatagramTest, HeaderFields) {
    struct Case {
        const char* name;
        const char* address;
        const char* user_name;
        const char* header;
    } cases[] = {
        {"13-character name fills the field", "76.12.133.7", "Thirteen_Char",
         "76.12.133.7    <Thirteen_Char>"},
        {"empty name still bracketed", "76.12.133.7", "", "76.12.133.7    <>             "},
        {"name spaces kept untrimmed", "76.12.133.7", " Bo b ", "76.12.133.7    < Bo b >       "},
        {"address already filled", "76.12.133.7    ", "Ann", "76.12.133.7    <Ann>          "},
        {"longer name shifts, never cut", "76.12.133.7", "Fourteen_Char_",
         "76.12.133.7    <Fourteen_Char_>"},
        {"no address yet", "", "Ann", "               <Ann>          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildHeader(c.address, c.user_name), c.header);
    }
    // The payload prefix is the bracketed name as typed, spaces included.
    EXPECT_EQ(MessagePayload(" Bo b ", "x"), " < Bo b > x");
    EXPECT_EQ(MessagePayload("", "line 1\r\nline 2"), " <> line 1\r\nline 2");
}

TEST_F(DatagramTest, LongDatagramCutTo8192) {
    const std::string header = BuildHeader("203.0.113.5", "Tester");
    struct Case {
        const char* name;
        size_t text_size;
        size_t sent_size;
    } cases[] = {
        {"exactly 8192 kept", 8192 - 42 + 2, 8192},
        {"one byte over", 8192 - 42 + 3, 8192},
        {"far over", 20000, 8192},
        {"short untouched", 2, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(c.text_size, 'x');
        text.back() = 'E';

        const std::string datagram = AssembleDatagram(header, MessagePayload("Tester", text));

        EXPECT_EQ(datagram.size(), c.sent_size);
        EXPECT_EQ(datagram.substr(0, 40), std::string(kHiFromTester, 40));
        EXPECT_EQ(datagram.back() == 'E', c.sent_size == 42 + c.text_size - 2);
    }
}

TEST_F(DatagramTest, Parse) {
    struct Case {
        const char* name;
        std::string datagram;
        const char* address;
        const char* name_field;
        std::string payload;
    } cases[] = {
        {"message", kHiFromTester, "203.0.113.5", "<Tester>", kHiPayload},
        {"exactly 30 bytes", std::string(kHiFromTester, 30), "203.0.113.5", "<Tester>", ""},
        {"header cut inside the name", std::string(kHiFromTester, 18), "203.0.113.5", "<Te", ""},
        {"header cut inside the address", std::string(kHiFromTester, 6), "203.0.", "", ""},
        {"empty", "", "", "", ""},
        // The address stays as it came (it picks the key; the source address stands in for it
        // everywhere else); a control character in the name is a space before the trim.
        {"only spaces trimmed from the address, tabs kept",
         "\t10.0.0.1\t"
         "     "
         "<A>\t"
         "           "
         "x\t",
         "\t10.0.0.1\t", "<A>", "x\t"},
        {"payload with CR LF and a zero byte",
         std::string(kHiFromTester, 30) + std::string("a\r\n\0b", 5), "203.0.113.5", "<Tester>",
         std::string("a\r\n\0b", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedDatagram parsed = ParseDatagram(c.datagram);
        EXPECT_EQ(parsed.address, c.address);
        EXPECT_EQ(parsed.name_field, c.name_field);
        EXPECT_EQ(parsed.payload, c.payload);
    }
}

TEST_F(DatagramTest, NormalEchoCarriesPayloadBack) {
    EchoContext context;
    context.received_payload = ParseDatagram(kHiFromTester).payload;
    context.deciphered_payload = context.received_payload;
    context.own_name = "Echoer";

    const EchoPayload echo = ChooseEchoPayload(context);

    EXPECT_TRUE(echo.encipher);
    EXPECT_EQ(AssembleDatagram(BuildHeader("198.51.100.9", "Echoer"), echo.payload),
              "198.51.100.9   "  // echoer's address field
              "<Echoer>       "  // echoer's name field
              " <Tester> hi");   // the message's 12-byte payload unchanged
}

TEST_F(DatagramTest, EchoPayloadChoice) {
    const std::string away = "\r\n\r\nQST: away\r\n";
    const std::vector<UserButtonEntry> no_buttons(5);
    const std::vector<UserButtonEntry> button_two = {
        {}, {"203.0.113.5", "<Tester>"}, {}, {"", ""}, {}};
    struct Case {
        const char* name;
        std::string deciphered;
        std::string received;  // as it came, enciphered or not
        bool away;
        bool sharing;
        std::vector<UserButtonEntry> buttons;
        std::string payload;
        bool encipher;
    } cases[] = {
        {"normal echo uses the deciphered payload", " <Tester> hi", "#enciphered#", false, false,
         no_buttons, " <Tester> hi", true},
        {"away: away text and the payload as received", " <Tester> hi", "#enciphered#", true,
         false, no_buttons, away + "#enciphered#", false},
        {"/version after a 13-character name", " <Thirteen_Char> /version", "#", false, false,
         no_buttons, " Remote Quibbly Version is v6.04\r\n", false},
        {"/VERSION past the first 25 characters is text", " <Thirteen_Char> ab/VERSION", "#",
         false, false, no_buttons, " <Thirteen_Char> ab/VERSION", true},
        {"/VERSION ending at character 25", " <Thirteen_Char> /VERSION", "#", false, false,
         no_buttons, " Remote Quibbly Version is v6.04\r\n", false},
        {"commands looked for in the deciphered text only", " <Tester> hi", " <Tester> /VERSION",
         false, false, no_buttons, " <Tester> hi", true},
        {"version reply also when away", " <Tester> /Version", "#", true, false, no_buttons,
         " Remote Quibbly Version is v6.04\r\n", false},
        {"/users with sharing off", " <Tester> /users", "#", false, false, button_two,
         "Sorry - Sharing is OFF\r\n", false},
        {"/USERS with sharing on and no button in use", " <Tester> /USERS", "#", false, true,
         no_buttons, "Has No Current Users\r\n", false},
        {"/USERS wins over /VERSION", " <Tester> /VERSION /USERS", "#", false, false, no_buttons,
         "Sorry - Sharing is OFF\r\n", false},
        {"/USERS wins when it comes first too", " <Tester> /USERS/VERSION", "#", true, false,
         no_buttons, "Sorry - Sharing is OFF\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EchoContext context;
        context.received_payload = c.received;
        context.deciphered_payload = c.deciphered;
        context.away = c.away;
        context.away_text = away;
        context.sharing = c.sharing;
        context.buttons = c.buttons;
        context.own_name = "Echoer";

        const EchoPayload echo = ChooseEchoPayload(context);

        EXPECT_EQ(echo.payload, c.payload);
        EXPECT_EQ(echo.encipher, c.encipher);
    }
}

TEST_F(DatagramTest, UserListReply) {
    EchoContext context;
    context.deciphered_payload = " <Tester> /users please";
    context.received_payload = context.deciphered_payload;
    context.sharing = true;
    context.own_name = "Echoer";
    context.buttons = {{"", ""},
                       {"203.0.113.5", "<Tester>"},
                       {"198.51.100.20", ""},  // an address without a caption is not in use
                       {"", ""},
                       {"76.12.133.7", "<Ann>"}};

    const EchoPayload echo = ChooseEchoPayload(context);

    EXPECT_FALSE(echo.encipher);
    EXPECT_EQ(echo.payload,
              "\r\n\r\n"                   // two empty lines
              "<Echoer>'s Users are:\r\n"  // the echoer's trimmed name field and the title
              "\r\n"                       // an empty line
              "203.0.113.5  <Tester>\r\n"  // button 2: address, two spaces, caption
              "76.12.133.7  <Ann>\r\n"     // button 5
              "\r\n");                     // a closing empty line
}

}  // namespace
