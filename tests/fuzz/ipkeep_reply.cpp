// What the providers and the address service send the updater: the judgement of a reply, and the
// update request built with an address the service reported, which must stay one request line.
#include <algorithm>
#include <string>

#include "common/wan_address.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "ipkeep/provider_request.h"
#include "ipkeep/reply_judgement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool no_ip = in.Flag();
    const std::string host = in.Until("\n");
    const std::string reply = in.Rest();
    const std::string mode = no_ip ? "NOIP" : "DNS";
    const std::optional<std::string_view> verdict = JudgeReply(mode, host, reply);
    if (verdict)
        FUZZ_CHECK(!verdict->empty());

    RequestSource source;
    source.mode = mode;
    source.account = {"myhost.example.org", "user", "secret", "dynupdate.example.org"};
    source.wan_address = ParseWanChunk(reply);
    source.dyndns_host = "members.example.org";
    source.contact_mail = "ipkeep@example.org";
    const std::string request = UpdateRequest(source);
    const size_t line_end = request.find("\r\n");
    FUZZ_CHECK(line_end != std::string::npos);
    const std::string line = request.substr(0, line_end);
    for (const char c : line)
        FUZZ_CHECK(static_cast<unsigned char>(c) > 32 || c == ' ');
    // "GET " + target + " HTTP/1.0": the address cannot add words to the request line.
    FUZZ_CHECK(std::count(line.begin(), line.end(), ' ') == 2);
    return 0;
}
