// The voice program's web replies: the server list's entries and the reply reading its client
// shares with the upgrade check. An entry never holds a control character, and the body is
// inside the reply.
#include <string>

#include "common/http_download.h"
#include "fuzz_check.h"
#include "voxling/web_fetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = ParseHttpReply(reply)) {
        FUZZ_CHECK(parsed->body.data() >= reply.data() &&
                   parsed->body.data() + parsed->body.size() == reply.data() + reply.size());
        FUZZ_CHECK(parsed->status >= 0 && parsed->status <= 999);
    }
    HttpStatusOf(reply.substr(0, reply.find_first_of("\r\n")));
    size_t characters = 0;
    for (const std::string& entry : voxling::ServerListEntries(reply)) {
        for (const char c : entry)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 32 && c != 127);
        characters += entry.size() + 1;
    }
    FUZZ_CHECK(characters <= size);
    return 0;
}
