// The updater's two provider requests byte for byte, the percent-encoding of their values, and
// the judgement of the providers' replies.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ipkeep/provider_request.h"
#include "ipkeep/reply_judgement.h"

namespace {

// Builds the inputs for UpdateRequest under one mode. The account holds host, user, password and
// provider box, while the DynDNS host and contact address come from the services file.
RequestSource Source(const char* mode) {
    RequestSource source;
    source.mode = mode;
    source.account = AccountFields{"myhost.example.net", "me", "pw", "dynupdate.example.net"};
    source.wan_address = "203.0.113.5";
    source.dyndns_host = "members.example.org";
    source.contact_mail = "bugs@quibbly.net";
    return source;
}

// In NOIP mode, the query carries user name, password, host name and address under their own keys.
// The Host line is taken from the provider box.
TEST(ProviderRequestTest, NoIpRequestByteForByte) {
    EXPECT_EQ(UpdateRequest(Source("NOIP")),
              // The values follow their keys as they are, then the version.
              "GET /dns?username=me&password=pw&hostname=myhost.example.net&ip=203.0.113.5"
              " HTTP/1.0\r\n"
              // The provider box names the host.
              "Host: dynupdate.example.net\r\n"
              // The contact address comes from the services file's Mail key.
              "User-Agent: QB_IPKEEP WinXP/1.1 bugs@quibbly.net\r\n"
              // The empty line ends the request.
              "\r\n");
}

// In DNS mode, the query carries fixed options after the host and address, and the credentials
// move into a Basic Authorization header.
TEST(ProviderRequestTest, DynDnsRequestByteForByte) {
    EXPECT_EQ(UpdateRequest(Source("DNS")),
              "GET /nic/update?system=dyndns&hostname=myhost.example.net&myip=203.0.113.5"
              "&wildcard=OFF&mx=&backmx=NO HTTP/1.0\r\n"
              // The fixed update host of the services file's DynDNS key, not the provider box.
              "Host: members.example.org\r\n"
              // Base64 of "me:pw".
              "Authorization: Basic bWU6cHc=\r\n"
              "User-Agent: QB_IPKEEP WinXP/1.1 bugs@quibbly.net\r\n"
              "\r\n");
}

// Query values and credentials are trimmed, so " myhost " becomes "myhost". The NOIP Host line,
// however, keeps the provider box's trailing blank.
TEST(ProviderRequestTest, ValuesTrimmedButNoIpHostLineAsTyped) {
    RequestSource source = Source("NOIP");
    source.account = AccountFields{" myhost ", " me ", " pw ", "dynupdate.example.net "};
    source.wan_address = " 203.0.113.5 ";
    EXPECT_EQ(UpdateRequest(source),
              "GET /dns?username=me&password=pw&hostname=myhost&ip=203.0.113.5 HTTP/1.0\r\n"
              "Host: dynupdate.example.net \r\n"
              "User-Agent: QB_IPKEEP WinXP/1.1 bugs@quibbly.net\r\n"
              "\r\n");

    source.mode = "DNS";
    const std::string request = UpdateRequest(source);
    EXPECT_NE(request.find("hostname=myhost&myip=203.0.113.5&"), std::string::npos) << request;
    // Base64 of "me:pw": the credentials are trimmed before encoding too.
    EXPECT_NE(request.find("Authorization: Basic bWU6cHc=\r\n"), std::string::npos) << request;
}

// An empty password still leaves the colon in the encoded credentials.
TEST(ProviderRequestTest, CredentialsOfAShortNameAndNoPassword) {
    RequestSource source = Source("DNS");
    source.account.user_name = "abc";
    source.account.password = "";
    // "abc:" is four bytes: eight characters, the last two padding.
    EXPECT_NE(UpdateRequest(source).find("Authorization: Basic YWJjOg==\r\n"), std::string::npos);
}

// UpdateRequest returns an empty string for anything but exactly "DNS" or "NOIP". A different case
// or a trailing blank is enough to produce no request.
TEST(ProviderRequestTest, NoRequestInAnyOtherMode) {
    for (const char* mode : {"", "DYNDNS", "dns", "NoIP", "NOIP "}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(UpdateRequest(Source(mode)), "");
    }
}

// Letters, digits, "-._~" and the characters in the last row pass through unchanged. Every other
// byte becomes a percent sign and two upper-case hex digits, so '&' (0x26) becomes "%26" and 0xE9
// becomes "%E9". Without this, a value could add a key, end the query or turn into a space.
TEST(ProviderRequestTest, PercentEncoding) {
    struct Case {
        const char* name;
        std::string value;
        const char* encoded;
    } cases[] = {
        {"plain text unchanged", "Abc-1.2_x~y", "Abc-1.2_x~y"},
        {"space", "a b", "a%20b"},
        {"ampersand would start a new key", "a&ip=1", "a%26ip=1"},
        {"hash would end the query", "a#b", "a%23b"},
        {"percent itself", "100%", "100%25"},
        {"plus would read as a space", "a+b", "a%2Bb"},
        {"question mark", "a?b", "a%3Fb"},
        {"control bytes", "a\tb\rc\nd\x7F", "a%09b%0Dc%0Ad%7F"},
        {"non-ASCII bytes, upper-case hex", "p\xE9\xFF", "p%E9%FF"},
        {"NUL byte", std::string("a\0b", 3), "a%00b"},
        {"others a provider reads as they are", "=/:@!$'()*,;", "=/:@!$'()*,;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PercentEncodeQueryValue(c.value), c.encoded);
    }
}

TEST(ProviderRequestTest, EncodedValuesInBothRequests) {
    RequestSource source = Source("NOIP");
    // The password "p w&d#1%+?" encodes character by character as p, %20, w, %26, d, %23, 1, %25,
    // %2B, %3F, which gives the query text below.
    source.account = AccountFields{"my host", "me&you", "p w&d#1%+?", "dyn.example.net"};
    const std::string no_ip = UpdateRequest(source);
    EXPECT_EQ(no_ip.substr(0, no_ip.find("\r\n")),
              "GET /dns?username=me%26you&password=p%20w%26d%231%25%2B%3F&hostname=my%20host"
              "&ip=203.0.113.5 HTTP/1.0");
    source.mode = "DNS";
    const std::string request = UpdateRequest(source);
    EXPECT_NE(request.find("hostname=my%20host&myip="), std::string::npos) << request;
    // The credentials travel in Base64, which needs no encoding: "me&you:p w&d#1%+?".
    EXPECT_NE(request.find("Basic bWUmeW91OnAgdyZkIzElKz8=\r\n"), std::string::npos) << request;
}

// Secrets::kHidden replaces the password value in the NOIP query, and the Basic credentials in DNS
// mode, with eight asterisks. Everything else matches the request actually sent.
TEST(ProviderRequestTest, HiddenSecretsForTheDebugLog) {
    RequestSource source = Source("NOIP");
    source.account.password = "hunter2";
    EXPECT_EQ(UpdateRequest(source, Secrets::kHidden),
              "GET /dns?username=me&password=********&hostname=myhost.example.net"
              "&ip=203.0.113.5 HTTP/1.0\r\n"
              "Host: dynupdate.example.net\r\n"
              "User-Agent: QB_IPKEEP WinXP/1.1 bugs@quibbly.net\r\n"
              "\r\n");
    source.mode = "DNS";
    const std::string hidden = UpdateRequest(source, Secrets::kHidden);
    EXPECT_NE(hidden.find("Authorization: Basic ********\r\n"), std::string::npos) << hidden;
    EXPECT_EQ(hidden.find("hunter2"), std::string::npos);
    // The rest is the request that is sent.
    const std::string shown = UpdateRequest(source);
    EXPECT_EQ(hidden.substr(0, hidden.find("Authorization")),
              shown.substr(0, shown.find("Authorization")));
}

// JudgeReply reads the whole data window, not just the latest reply. In DNS mode it looks for the
// words "good" and "nochg" with case mattering, and "good" wins. Every other mode is judged by
// "host:code" entries for the given host. A window holding codes 3 and 0 gets the verdict for 3,
// "myhost:12" counts as containing "myhost:1", and code 5 gives no verdict.
TEST(ProviderReplyTest, Judgement) {
    struct Case {
        const char* name;
        const char* mode;
        const char* data_window;
        std::optional<std::string_view> status;
    } cases[] = {
        {"DynDNS good", "DNS", "HTTP/1.0 200 OK\r\n\r\ngood 203.0.113.5",
         ": WAN IP status: Updated!"},
        {"DynDNS nochg", "DNS", "nochg 203.0.113.5", ": WAN IP status: No Change."},
        // The data window still holds the earlier "good": a later "nochg" cannot undo it.
        {"nochg after an uncleared good", "DNS", "good 1.2.3.4\r\nnochg 1.2.3.4",
         ": WAN IP status: Updated!"},
        {"DynDNS other word", "DNS", "badauth", std::nullopt},
        {"DynDNS case matters", "DNS", "NOCHG GOOD", std::nullopt},
        {"No-IP 0", "NOIP", "myhost:0", ": WAN IP status: No Change."},
        {"No-IP 1", "NOIP", "myhost:1", ": WAN IP status: Updated!"},
        {"No-IP 12 contains 1", "NOIP", "myhost:12", ": WAN IP status: Updated!"},
        {"No-IP 2", "NOIP", "myhost:2", ": Bad HostName!"},
        {"No-IP 3", "NOIP", "myhost:3", ": Bad Password!"},
        {"No-IP 4", "NOIP", "myhost:4", ": Bad UserName!"},
        {"No-IP 5 unknown", "NOIP", "myhost:5", std::nullopt},
        {"No-IP higher code wins", "NOIP", "myhost:3 then myhost:0", ": Bad Password!"},
        {"No-IP other host", "NOIP", "yourhost:1", std::nullopt},
        {"No-IP words mean nothing", "NOIP", "good nochg", std::nullopt},
        {"any other mode judges as No-IP", "DYNDNS", "myhost:1", ": WAN IP status: Updated!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host name is passed separately, so "yourhost:1" matches nothing.
        EXPECT_EQ(JudgeReply(c.mode, "myhost", c.data_window), c.status);
    }
}

}  // namespace
