// Where the outside services are: built-in defaults, overridden by QuibblyHosts.ini.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kServicesFileName = "QuibblyHosts.ini";
inline constexpr std::string_view kServicesSection = "Hosts";
inline constexpr uint16_t kDefaultServicePort = 80;

// One key of the services file each.
enum class ServiceId {
    kCheckIp,     // the address-reporting service: host[:port]
    kUpgrade,     // the upgrade server: host[:port]
    kWeb,         // help, FAQ and version history pages: base address
    kMirror,      // the mirror site: base address
    kMail,        // the bug-report mail address
    kSearch,      // web search: base address
    kDictionary,  // online dictionary: base address
    kSpellCheck,  // online spell checker: base address
    kIpTracer,    // address tracing: base address
    kFirewall,    // firewall help page: address
    kDynDns,      // the fixed DynDNS update host: host[:port]
    kVoxlingWeb,  // the voice program's server list, public-address page and help: base address
};
inline constexpr size_t kServiceCount = 12;

struct HostPort {
    std::string host;
    uint16_t port = kDefaultServicePort;

    bool operator==(const HostPort&) const = default;
};

// "host", "host:port", or a web address ("http://host:port/path"): the host and port in it.
// A port that is not a number from 1 to 65535 gives an empty host.
HostPort SplitHostPort(std::string_view value);

class Services {
public:
    // Every service at its built-in default.
    Services();

    // The value as configured: a host, host:port, base address or mail address.
    const std::string& Value(ServiceId id) const;

    // The host and port to connect to for the service.
    HostPort Service(ServiceId id) const;

    // The key's name in the file, as written there ("CheckIP").
    static std::string_view KeyName(ServiceId id);

    // The built-in value, used when the file or the key is missing or the value is unusable.
    static std::string_view DefaultValue(ServiceId id);

    // Replaces one value; empty or unusable text keeps the default.
    void Set(ServiceId id, std::string_view value);

private:
    std::array<std::string, kServiceCount> values_;
};

// The [Hosts] section of an INI text: section and key names in any letter case, spaces around
// "=" ignored, ";" comment lines, CR LF or LF line ends. The first occurrence of a key counts.
Services ParseServices(std::string_view ini_text);

// `folder` + "QuibblyHosts.ini" (the folder ends in its separator, as ProgramFolder gives it);
// all defaults when the file is missing.
Services LoadServices(const std::string& folder);
