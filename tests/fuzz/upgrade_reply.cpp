// The upgrade server's two replies (program and signature, headers included): the check never
// reads outside them, never calls an unsigned download genuine, and names as the program only
// bytes of the program's download from an "MZ" on.
#include <string>

#include "common/http_download.h"
#include "common/release_key.h"
#include "common/verified_upgrade.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string program = in.Until("\n--sig--\n");
    const std::string signature = in.Rest();
    const UpgradeCheck check = CheckUpgrade(program, signature, kReleasePublicKey);
    FUZZ_CHECK(check.verdict != UpgradeVerdict::kGenuine);
    FUZZ_CHECK(check.program == StripToProgram(program));
    if (!check.program.empty())
        FUZZ_CHECK(check.program.data() >= program.data() &&
                   check.program.data() + check.program.size() <= program.data() + program.size());
    // The reply's own reading, as the check uses it.
    if (const auto reply = ParseHttpReply(program)) {
        FUZZ_CHECK(reply->body.size() <= program.size());
        if (CheckDownload(program) == DownloadVerdict::kComplete)
            FUZZ_CHECK(reply->status == 200);
    }
    return 0;
}
