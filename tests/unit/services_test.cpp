// The services file QuibblyHosts.ini and the built-in defaults behind it.
#include "common/services.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "fakes/temp_folder.h"

namespace {

class ServicesTest : public ::testing::Test {
protected:
    TempFolder dir;
};

// With no QuibblyHosts.ini in the folder, LoadServices must give DefaultValue for every ServiceId.
// The loop casts each index from 0 to kServiceCount-1 to a ServiceId, so it assumes the ids are
// numbered from zero without gaps. The empty check makes sure no built-in value is left blank.
TEST_F(ServicesTest, MissingFileGivesTheBuiltInDefaults) {
    const Services services = LoadServices(dir.path());
    // Service splits the stored text into host and port, so a bare host name with no port comes
    // back with port 80.
    EXPECT_EQ(services.Service(ServiceId::kCheckIp), (HostPort{"checkip.quibbly.net", 80}));
    EXPECT_EQ(services.Service(ServiceId::kUpgrade), (HostPort{"www.quibbly.net", 80}));
    // Value returns the stored text as written. This holds even for entries such as Web and Mail
    // that are not host:port pairs.
    EXPECT_EQ(services.Value(ServiceId::kWeb), "http://www.quibbly.net");
    EXPECT_EQ(services.Value(ServiceId::kMail), "bugs@quibbly.net");
    EXPECT_EQ(services.Service(ServiceId::kDynDns),
              (HostPort{"members.dyndns.quibbly.net", 80}));
    for (size_t i = 0; i < kServiceCount; ++i) {
        const ServiceId id = static_cast<ServiceId>(i);
        // Failures are labelled with the key's ini spelling, so a wrong default points straight at
        // its service.
        SCOPED_TRACE(std::string(Services::KeyName(id)));
        EXPECT_EQ(services.Value(id), Services::DefaultValue(id));
        EXPECT_FALSE(services.Value(id).empty());
    }
}

// The file uses CRLF line ends and sets only CheckIP and Web. Every other key keeps its built-in
// default, as the Upgrade check at the end shows.
TEST_F(ServicesTest, FileBesideTheProgramsOverrides) {
    ASSERT_TRUE(files::Write(dir / "QuibblyHosts.ini",
                             "[Hosts]\r\nCheckIP=127.0.0.1:8080\r\nWeb=http://127.0.0.1:8081/\r\n"));
    const Services services = LoadServices(dir.path());
    EXPECT_EQ(services.Service(ServiceId::kCheckIp), (HostPort{"127.0.0.1", 8080}));
    EXPECT_EQ(services.Value(ServiceId::kWeb), "http://127.0.0.1:8081/");
    EXPECT_EQ(services.Service(ServiceId::kWeb), (HostPort{"127.0.0.1", 8081}));
    EXPECT_EQ(services.Value(ServiceId::kUpgrade), "www.quibbly.net");  // key missing
}

// One ini text holds every key. KeyName must match the spelling in the table, and each key's value
// must land in its own slot rather than in a neighbour's.
TEST_F(ServicesTest, EveryKeyIsReadByItsName) {
    const struct {
        ServiceId id;
        const char* key;
    } keys[] = {
        {ServiceId::kCheckIp, "CheckIP"},       {ServiceId::kUpgrade, "Upgrade"},
        {ServiceId::kWeb, "Web"},               {ServiceId::kMirror, "Mirror"},
        {ServiceId::kMail, "Mail"},             {ServiceId::kSearch, "Search"},
        {ServiceId::kDictionary, "Dictionary"}, {ServiceId::kSpellCheck, "SpellCheck"},
        {ServiceId::kIpTracer, "IpTracer"},     {ServiceId::kFirewall, "Firewall"},
        {ServiceId::kDynDns, "DynDNS"},         {ServiceId::kVoxlingWeb, "VoxlingWeb"},
    };
    // Each key gets an address of its own, so a key read into the wrong slot shows.
    auto address_of = [](ServiceId id) { return "127.0.0." + std::to_string(1 + int(id)); };
    // One line per key in table order, each of the form "Key=127.0.0.<1+id>".
    std::string ini = "[Hosts]\n";
    for (const auto& k : keys) ini += std::string(k.key) + "=" + address_of(k.id) + "\n";
    // ParseServices works on text directly, so this test never touches the folder.
    const Services services = ParseServices(ini);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(Services::KeyName(k.id), k.key);
        EXPECT_EQ(services.Value(k.id), address_of(k.id));
    }
}

// Each case parses a whole ini text and checks only CheckIP. An expected value equal to the
// built-in CheckIP host means the line was ignored. The cases show these rules: letter case does
// not matter for section or key names, spaces are trimmed, surrounding quotes are removed, the
// first occurrence wins, keys count only under [Hosts], and a value with an empty, non-numeric or
// out-of-range port such as 65536 is rejected at parse time.
TEST_F(ServicesTest, IniTextRules) {
    struct Case {
        const char* name;
        const char* ini;
        const char* check_ip;  // the CheckIP value that results
    } cases[] = {
        {"LF lines", "[Hosts]\nCheckIP=127.0.0.2\n", "127.0.0.2"},
        {"no final line end", "[Hosts]\r\nCheckIP=127.0.0.2", "127.0.0.2"},
        {"any letter case", "[hOSTS]\r\ncheckip=127.0.0.2\r\n", "127.0.0.2"},
        {"spaces around =", "[ Hosts ]\r\n  CheckIP  =  127.0.0.2:81  \r\n", "127.0.0.2:81"},
        {"quoted value", "[Hosts]\r\nCheckIP=\"127.0.0.2\"\r\n", "127.0.0.2"},
        {"comment line", "[Hosts]\r\n;CheckIP=127.0.0.2\r\n", "checkip.quibbly.net"},
        {"first occurrence counts", "[Hosts]\nCheckIP=127.0.0.2\nCheckIP=127.0.0.3\n", "127.0.0.2"},
        {"other section", "[Other]\r\nCheckIP=127.0.0.2\r\n", "checkip.quibbly.net"},
        {"after another section",
         "[Other]\r\nCheckIP=127.0.0.2\r\n[Hosts]\r\nCheckIP=127.0.0.3\r\n", "127.0.0.3"},
        {"key before any section", "CheckIP=127.0.0.2\r\n", "checkip.quibbly.net"},
        {"empty value", "[Hosts]\r\nCheckIP=\r\n", "checkip.quibbly.net"},
        {"bad port", "[Hosts]\r\nCheckIP=127.0.0.2:http\r\n", "checkip.quibbly.net"},
        {"port out of range", "[Hosts]\r\nCheckIP=127.0.0.2:65536\r\n", "checkip.quibbly.net"},
        {"line without =", "[Hosts]\r\nCheckIP 127.0.0.2\r\n", "checkip.quibbly.net"},
        {"unclosed section", "[Hosts\r\nCheckIP=127.0.0.2\r\n", "checkip.quibbly.net"},
        {"empty text", "", "checkip.quibbly.net"},
        {"binary junk", "\xFF[\r\r\n=\n]=\n[Hosts]\n=x\n\r", "checkip.quibbly.net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseServices(c.ini).Value(ServiceId::kCheckIp), c.check_ip);
    }
}

// SplitHostPort accepts a host, host:port or web address. http without a port gives 80, https
// gives 443, and the scheme match ignores case. Any path or query after the host is dropped. A
// port that is zero, empty or not all digits gives an empty host with port 80.
TEST_F(ServicesTest, SplitHostPort) {
    struct Case {
        const char* name;
        const char* value;
        HostPort expected;
    } cases[] = {
        {"host alone", "checkip.quibbly.net", {"checkip.quibbly.net", 80}},
        {"host and port", "127.0.0.1:8080", {"127.0.0.1", 8080}},
        {"web address", "http://www.quibbly.net/ham/", {"www.quibbly.net", 80}},
        {"web address with port", "HTTP://127.0.0.1:8081/ham/qbhelp.php", {"127.0.0.1", 8081}},
        {"secure web address", "https://mirror.quibbly.net/", {"mirror.quibbly.net", 443}},
        {"query right after host", "http://search.quibbly.net?q=x", {"search.quibbly.net", 80}},
        {"port zero", "127.0.0.1:0", {"", 80}},
        {"port not a number", "127.0.0.1:8o", {"", 80}},
        {"empty port", "127.0.0.1:", {"", 80}},
        {"empty", "", {"", 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitHostPort(c.value), c.expected);
    }
}

}  // namespace
