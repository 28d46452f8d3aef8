// The HTTP/1.0 update requests of the two providers, byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "ipkeep/config_files.h"

// What a request is built from: the boxes as typed, and the two texts of the services file.
struct RequestSource {
    std::string mode;          // "DNS" or "NOIP"; any other mode builds no request
    AccountFields account;     // the four account boxes, untrimmed
    std::string wan_address;   // the WAN-IP box, untrimmed
    std::string dyndns_host;   // DynDNS's fixed update host, for its "Host: " line
    std::string contact_mail;  // the address at the end of the "User-Agent: " line
};

// The debug log shows the request with the password and the credentials hidden.
enum class Secrets { kShown, kHidden };

// A query value with every byte that would change the request written as "%" and two upper-case
// hex digits: space, "&", "#", "%", "+", "?", control bytes and bytes above 127.
std::string PercentEncodeQueryValue(std::string_view value);

// The request of the source's mode; empty in any other mode. Host name, user name, password and
// address are trimmed and percent-encoded; No-IP's "Host: " line carries the provider box as
// typed; DynDNS's credentials are Base64 of "user:password".
std::string UpdateRequest(const RequestSource& source, Secrets secrets = Secrets::kShown);
