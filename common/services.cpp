// Where the outside services are: built-in defaults, overridden by QuibblyHosts.ini.
#include "common/services.h"

#include <optional>

#include "common/files.h"
#include "common/text.h"

namespace {

// Only kHost values must yield a non-empty host through SplitHostPort to count as usable in Set;
// kAddress and kMail values need only be non-empty.
enum class Kind { kHost, kAddress, kMail };

// One row per service, tying its id to its key in the file, its built-in value and the kind that
// decides how Set checks a replacement.
struct ServiceRow {
    ServiceId id;
    std::string_view key;
    std::string_view default_value;
    Kind kind;
};

// The one place the built-in hosts live; the file overrides any of them.
constexpr ServiceRow kServiceTable[kServiceCount] = {
    {ServiceId::kCheckIp, "CheckIP", "checkip.quibbly.net", Kind::kHost},
    {ServiceId::kUpgrade, "Upgrade", "www.quibbly.net", Kind::kHost},
    {ServiceId::kWeb, "Web", "http://www.quibbly.net", Kind::kAddress},
    {ServiceId::kMirror, "Mirror", "https://mirror.quibbly.net/", Kind::kAddress},
    {ServiceId::kMail, "Mail", "bugs@quibbly.net", Kind::kMail},
    {ServiceId::kSearch, "Search", "https://search.quibbly.net", Kind::kAddress},
    {ServiceId::kDictionary, "Dictionary", "https://dictionary.quibbly.net", Kind::kAddress},
    {ServiceId::kSpellCheck, "SpellCheck", "https://spelling.quibbly.net", Kind::kAddress},
    {ServiceId::kIpTracer, "IpTracer", "https://iptracer.quibbly.net", Kind::kAddress},
    {ServiceId::kFirewall, "Firewall", "http://www.quibbly.net/ham/firewall.php", Kind::kAddress},
    {ServiceId::kDynDns, "DynDNS", "members.dyndns.quibbly.net", Kind::kHost},
    {ServiceId::kVoxlingWeb, "VoxlingWeb", "http://voxling.quibbly.net", Kind::kAddress},
};

// Row i must carry the id whose value is i, because RowOf and the values_ array index by the enum
// value directly; reordering the enum or the table without the other fails the build here.
constexpr bool TableInEnumOrder() {
    for (size_t i = 0; i < kServiceCount; ++i) {
        if (static_cast<size_t>(kServiceTable[i].id) != i) return false;
    }
    return true;
}
static_assert(TableInEnumOrder(), "kServiceTable is indexed by ServiceId");

const ServiceRow& RowOf(ServiceId id) { return kServiceTable[static_cast<size_t>(id)]; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Accepts only 1 to 5 decimal digits, with no sign or blanks; at most five digits keeps the value
// below 100000, so the uint32_t cannot overflow. "8080" gives 8080, while "0", "65536", "" and
// "8o" give nothing.
std::optional<uint16_t> PortOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// The INI value as Windows' profile functions give it: blanks trimmed, one pair of enclosing
// double quotes removed.
std::string ValueText(std::string_view raw) {
    // Blanks are trimmed before the quotes are looked at, so `  "h:81"  ` gives h:81. A lone `"`
    // is kept, since removing a pair needs at least two characters.
    std::string value = TrimBlanks(raw);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

HostPort SplitHostPort(std::string_view value) {
    std::string_view rest = value;
    uint16_t port = kDefaultServicePort;
    if (StartsWithIgnoringCase(rest, "http://")) {
        rest.remove_prefix(7);
    } else if (StartsWithIgnoringCase(rest, "https://")) {
        rest.remove_prefix(8);
        port = 443;
    }
    // Everything from the first path, query or fragment mark on is dropped; with no mark, npos
    // keeps the whole text.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        const std::optional<uint16_t> given = PortOf(rest.substr(colon + 1));
        // A bad port empties the host but keeps the scheme's port; Set reads the empty host as
        // unusable.
        if (!given) return HostPort{"", port};
        port = *given;
        rest = rest.substr(0, colon);
    }
    // Blanks left next to the colon go here: "h :81" gives host "h" and port 81.
    return HostPort{TrimBlanks(rest), port};
}

// Values start as the defaults, so a key the file lacks keeps its built-in value.
Services::Services() {
    for (const ServiceRow& row : kServiceTable) {
        values_[static_cast<size_t>(row.id)] = std::string(row.default_value);
    }
}

const std::string& Services::Value(ServiceId id) const { return values_[static_cast<size_t>(id)]; }

HostPort Services::Service(ServiceId id) const { return SplitHostPort(Value(id)); }

std::string_view Services::KeyName(ServiceId id) { return RowOf(id).key; }

std::string_view Services::DefaultValue(ServiceId id) { return RowOf(id).default_value; }

// Example: CheckIP set to "h:0" splits to an empty host and falls back to its default, whereas Web
// set to "x" is kept, because address kinds are not split.
void Services::Set(ServiceId id, std::string_view value) {
    const ServiceRow& row = RowOf(id);
    std::string text = ValueText(value);
    // A value nobody could connect to would only break the feature: keep the default instead.
    const bool usable =
        !text.empty() && (row.kind != Kind::kHost || !SplitHostPort(text).host.empty());
    values_[static_cast<size_t>(id)] = usable ? std::move(text) : std::string(row.default_value);
}

// The text is walked line by line, with in_hosts tracking whether the current line lies inside the
// [Hosts] section.
Services ParseServices(std::string_view ini_text) {
    Services services;
    std::array<bool, kServiceCount> seen{};
    bool in_hosts = false;
    while (!ini_text.empty()) {
        const size_t end = ini_text.find('\n');
        std::string_view line = ini_text.substr(0, end);
        // A last line with no newline is still handled, after which the remaining text becomes
        // empty and the loop ends.
        ini_text = end == std::string_view::npos ? std::string_view() : ini_text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string text = TrimBlanks(line);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            const size_t close = text.find(']');
            // The name between "[" and the first "]" is trimmed and compared. Any other section,
            // or a header without "]", turns in_hosts off, so keys that follow are ignored until
            // [Hosts] appears again.
            in_hosts = close != std::string::npos &&
                       EqualsIgnoringCase(TrimBlanks(std::string_view(text).substr(1, close - 1)),
                                          kServicesSection);
            continue;
        }
        const size_t equals = text.find('=');
        if (!in_hosts || equals == std::string::npos) continue;
        const std::string key = TrimBlanks(std::string_view(text).substr(0, equals));
        for (const ServiceRow& row : kServiceTable) {
            const size_t index = static_cast<size_t>(row.id);
            // Once a key has been seen, later occurrences are skipped, even when the first value
            // was unusable and Set put the default back.
            if (!seen[index] && EqualsIgnoringCase(key, row.key)) {
                seen[index] = true;
                // The value is everything after the first "=", so values may themselves contain
                // "=". Set does the trimming and unquoting.
                services.Set(row.id, std::string_view(text).substr(equals + 1));
            }
        }
    }
    return services;
}

Services LoadServices(const std::string& folder) {
    // The folder is joined to the file name as is. A file that cannot be read gives all defaults.
    const std::optional<std::string> text = files::Read(folder + std::string(kServicesFileName));
    return text ? ParseServices(*text) : Services();
}
