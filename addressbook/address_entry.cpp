// One address book entry (`AddressEntry`): its two kinds, its columns, and what it stands for.
#include "addressbook/address_entry.h"

#include <cstdint>

#include "common/text.h"

namespace {

std::string Columns(std::string_view entry, size_t first, size_t count) {
    if (first >= entry.size()) return {};
    return std::string(entry.substr(first, count));
}

// The number an address part starts with, after leading spaces; 0 when it starts with none.
// Unlike the settings rule, text after the digits does not zero the number: "10x.1.2.3" still
// counts as a 10-network address. Held at a ceiling so that a long run of digits cannot overflow.
int64_t LeadingNumber(std::string_view part) {
    size_t i = part.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    bool negative = false;
    if (part[i] == '+' || part[i] == '-') {
        negative = part[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        if (value < 1000000000000LL) value = value * 10 + (part[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

EntryKind KindOf(std::string_view entry) {
    return !entry.empty() && entry[0] >= '0' && entry[0] <= '9' ? EntryKind::kAddress
                                                                : EntryKind::kHost;
}

std::string AddressField(std::string_view entry) { return Columns(entry, 0, kFieldWidth); }

std::string NameField(std::string_view entry) { return Columns(entry, kFieldWidth, kFieldWidth); }

std::string BracketName(std::string_view name) {
    // Built with += : GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string field = "<";
    field += name;
    field += '>';
    return field;
}

std::string MakeEntry(std::string_view address, std::string_view name_field) {
    return PadField(address, kFieldWidth) + PadField(name_field, kFieldWidth);
}

std::string MakeHostEntry(std::string_view host) { return PadField(host, kEntryWidth); }

std::string EntryDestination(std::string_view entry, HostResolver& resolver) {
    if (KindOf(entry) == EntryKind::kAddress) return TrimBlanks(AddressField(entry));
    const std::string host = TrimBlanks(Columns(entry, 0, kEntryWidth));
    if (host.empty()) return {};
    return resolver.ResolveIPv4(host);
}

std::string EntryNickname(std::string_view entry) {
    const std::string field = TrimBlanks(NameField(entry));
    if (field.size() < 2) return {};
    return field.substr(1, field.size() - 2);
}

bool IsPrivateAddress(std::string_view address) {
    const size_t first_dot = address.find('.');
    const std::string_view first = address.substr(0, first_dot);
    std::string_view second;
    if (first_dot != std::string_view::npos) {
        const std::string_view rest = address.substr(first_dot + 1);
        second = rest.substr(0, rest.find('.'));
    }
    const int64_t o1 = LeadingNumber(first);
    const int64_t o2 = LeadingNumber(second);
    return (o1 == 192 && o2 == 168) || o1 == 10 || (o1 == 172 && o2 > 15);
}
