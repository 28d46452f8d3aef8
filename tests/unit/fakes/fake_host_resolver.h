// A resolver that knows only the names a test gives it, and records every look-up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "addressbook/host_resolver.h"

class FakeHostResolver final : public HostResolver {
public:
    std::string ResolveIPv4(const std::string& host) override {
        lookups.push_back(host);
        const auto found = known.find(host);
        return found == known.end() ? std::string() : found->second;
    }

    std::map<std::string, std::string> known;  // host name -> dotted address
    std::vector<std::string> lookups;
};
