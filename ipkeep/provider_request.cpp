// The HTTP/1.0 update requests of the two providers, byte for byte.
#include "ipkeep/provider_request.h"

#include "common/base64.h"
#include "common/line_split.h"
#include "common/text.h"
#include "ipkeep/texts.h"

using namespace ipkeep;

namespace {

// Bytes below 0x20, 0x7F and above, and the six listed characters are encoded; everything else
// passes through as typed.
bool NeedsEncoding(unsigned char c) {
    constexpr std::string_view kSpecial = " &#%+?";
    return c < 0x20 || c >= 0x7F || kSpecial.find(static_cast<char>(c)) != std::string_view::npos;
}

// Trims before encoding, so "  my host " becomes "my%20host".
std::string QueryValue(std::string_view box) {
    return PercentEncodeQueryValue(TrimSpaces(box));
}

// Every request line ends in CR LF; the lone kCrLf appended after the headers is the blank line
// that ends the request.
std::string Line(std::string_view text) {
    return std::string(text) + std::string(kCrLf);
}

std::string UserAgentLine(const RequestSource& source) {
    return Line(std::string(kUserAgentHeader) + source.contact_mail);
}

// A hidden password is replaced by kHiddenSecret as is, unencoded, so the log line never reflects
// the real length.
std::string NoIpRequest(const RequestSource& source, Secrets secrets) {
    const AccountFields& account = source.account;
    const std::string password =
        secrets == Secrets::kShown ? QueryValue(account.password) : std::string(kHiddenSecret);
    return Line(std::string(kNoIpRequestLead) + QueryValue(account.user_name) +
                std::string(kNoIpPasswordKey) + password + std::string(kNoIpHostNameKey) +
                QueryValue(account.host_name) + std::string(kNoIpAddressKey) +
                QueryValue(source.wan_address) + std::string(kHttpVersionTail)) +
           // The provider box goes into the header exactly as typed, spaces and all.
           Line(std::string(kHostHeader) + account.provider) + UserAgentLine(source) +
           std::string(kCrLf);
}

// Unlike No-IP, the credentials are trimmed but not percent-encoded before Base64, and the "Host:
// " line takes the services file's dyndns_host rather than the provider box.
std::string DynDnsRequest(const RequestSource& source, Secrets secrets) {
    const AccountFields& account = source.account;
    const std::string credentials =
        secrets == Secrets::kShown
            ? Base64Encode(TrimSpaces(account.user_name) + ":" + TrimSpaces(account.password))
            : std::string(kHiddenSecret);
    return Line(std::string(kDynDnsRequestLead) + QueryValue(account.host_name) +
                std::string(kDynDnsAddressKey) + QueryValue(source.wan_address) +
                std::string(kDynDnsRequestTail) + std::string(kHttpVersionTail)) +
           Line(std::string(kHostHeader) + source.dyndns_host) +
           Line(std::string(kAuthorizationHeader) + credentials) + UserAgentLine(source) +
           std::string(kCrLf);
}

}  // namespace

std::string PercentEncodeQueryValue(std::string_view value) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEncoding(byte)) {
            out += '%';
            // The high nibble picks the first hex digit and the low nibble the second: "&" (0x26)
            // gives "%26", and byte 0xE9 gives "%E9".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// The mode is matched exactly, as in IsNoIpMode and IsDynDnsMode, so any other text, including a
// lower-case mode, yields an empty request.
std::string UpdateRequest(const RequestSource& source, Secrets secrets) {
    if (IsNoIpMode(source.mode))
        return NoIpRequest(source, secrets);
    if (IsDynDnsMode(source.mode))
        return DynDnsRequest(source, secrets);
    return {};
}
