// Host-name look-up behind host-name entries, kept behind an interface so that tests need no DNS.
#pragma once

#include <string>

class HostResolver {
public:
    virtual ~HostResolver() = default;

    // The first IPv4 address of `host` in dotted form, or an empty text when the look-up fails.
    // Blocks until the system answers. On Windows, Windows Sockets must already be started.
    virtual std::string ResolveIPv4(const std::string& host) = 0;
};

// The system resolver (net::ResolveIPv4). On Windows, `net::NetStartup` must have run.
HostResolver& SystemHostResolver();
