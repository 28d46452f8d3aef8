// One address book entry (`AddressEntry`): its two kinds, its columns, and what it stands for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "addressbook/host_resolver.h"

// Columns 1-15 hold the `AddressField`, 16-30 the `NameField`; a `HostEntry` uses all 30.
inline constexpr size_t kFieldWidth = 15;
inline constexpr size_t kEntryWidth = 30;

enum class EntryKind {
    kAddress,  // a dotted IPv4 address and a bracketed nickname
    kHost,     // a host name over the whole entry
};

// Decided by the first character alone: "0" to "9" make an address entry, anything else (a
// leading space or an empty entry included) a host-name entry.
EntryKind KindOf(std::string_view entry);

// Columns 1-15 and 16-30, as they stand (shorter, or empty, when the entry is short).
std::string AddressField(std::string_view entry);
std::string NameField(std::string_view entry);

// "<" + name + ">": the name as typed, spaces included.
std::string BracketName(std::string_view name);

// `PadField`(address, 15) + `PadField`(name_field, 15): the entry of an address and a bracketed
// name, and the header of every datagram. Long fields are not cut, so they shift what follows.
std::string MakeEntry(std::string_view address, std::string_view name_field);

// A host name filled to 30 characters (never cut).
std::string MakeHostEntry(std::string_view host);

// The dotted address a send goes to: the trimmed address field of an address entry, or the
// resolved trimmed 30 characters of a host-name entry. Empty when there is nothing to resolve or
// the look-up fails.
std::string EntryDestination(std::string_view entry, HostResolver& resolver);

// The trimmed name field without its first and last character (the brackets).
std::string EntryNickname(std::string_view entry);

// 192.168.x.x, 10.x.x.x, or 172.y.x.x with y above 15 (no upper bound on y).
bool IsPrivateAddress(std::string_view address);
