// The system's host-name look-up behind `HostResolver`.
#include "addressbook/host_resolver.h"

#include "common/net.h"

namespace {

class NetHostResolver final : public HostResolver {
public:
    std::string ResolveIPv4(const std::string& host) override { return net::ResolveIPv4(host); }
};

}  // namespace

HostResolver& SystemHostResolver() {
    // A function-local static is built once, on the first call, and every caller shares that one
    // instance.
    static NetHostResolver resolver;
    return resolver;
}
