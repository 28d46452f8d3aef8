// The two datagrams copies exchange over UDP: a message to the message port, an echo back to
// the sender's echo port. Both are a 30-byte header (the sender's `AddressField` and
// `NameField`) and a payload; the kind is told only by the port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint16_t kDefaultMessagePort = 54538;  // P1
inline constexpr uint16_t kDefaultEchoPort = 54539;     // P2
// Longer datagrams are cut before sending; receivers read no more than this.
inline constexpr size_t kMaxDatagram = 8192;
inline constexpr size_t kHeaderSize = 30;
// "/VERSION" and "/USERS" count only within this many characters of the deciphered payload,
// which opens with the sender's name prefix (17 characters at most).
inline constexpr size_t kCommandSearchLength = 25;

// `PadField`(own_address, 15) + `PadField`("<" + name + ">", 15): `name` is the `NameBox` text
// as typed, untrimmed, also when empty.
std::string BuildHeader(std::string_view own_address, std::string_view name);

// A message's payload before any encipherment: " " + trimmed `NameField` + " " + text. The
// caller enciphers it as a whole when encryption is on, then joins it to the header with
// `AssembleDatagram`; the header itself is never enciphered.
std::string MessagePayload(std::string_view name, std::string_view text);

// header + payload, cut to its first kMaxDatagram bytes.
std::string AssembleDatagram(std::string_view header, std::string_view payload);

// A received datagram. Nothing is validated: a short or damaged header gives whatever its
// bytes give, missing bytes counting as absent.
struct ParsedDatagram {
    std::string address;     // trimmed bytes 1-15
    std::string name_field;  // bytes 16-30, controls as spaces, trimmed; brackets included
    std::string payload;     // bytes 31 to the end; empty for 30 bytes or fewer
};
ParsedDatagram ParseDatagram(std::string_view datagram);

// A user button as the "/USERS" reply lists it; an empty caption means the button is not in use.
struct UserButtonEntry {
    std::string address;
    std::string caption;
};

// What the echoer knows when it answers a message.
struct EchoContext {
    // The payload exactly as received (still enciphered when the sender's encryption was on).
    std::string received_payload;
    // The payload deciphered with the sender's key when the echoer's encryption is on, else the
    // received payload: the normal echo carries it, and commands are looked for in it.
    std::string deciphered_payload;
    bool away = false;
    std::string away_text;
    bool sharing = false;
    std::vector<UserButtonEntry> buttons;  // in button order
    std::string own_name;                  // the echoer's `NameBox` text
};

struct EchoPayload {
    std::string payload;
    // True only for the normal echo: the caller enciphers the payload with its own key when its
    // encryption is on. Away, version and user-list replies always go out plain.
    bool encipher = false;
};

// The echo's payload, the later rule winning: the deciphered payload; when away, the away text
// + the payload as received; "/VERSION" within the first 25 characters (any letter case), the
// version reply; "/USERS" there, the user-list reply or its refusals.
EchoPayload ChooseEchoPayload(const EchoContext& context);
