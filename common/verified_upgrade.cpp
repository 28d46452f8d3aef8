// CheckUpgrade: the reply rules, the program's form and the release signature, in that order.
#include "common/verified_upgrade.h"

#include <optional>

#include "common/http_download.h"
#include "common/pe_image.h"
#include "common/signature.h"

UpgradeCheck CheckUpgrade(std::string_view program_download, std::string_view signature_download,
                          std::string_view release_key) {
    UpgradeCheck check;
    // Stripping comes before any verdict, so `check.program` is filled on every return path below,
    // the early ones included.
    check.program = StripToProgram(program_download);
    // The program reply is judged first: a program that never fully arrived reports its download
    // fault, not a signature fault.
    switch (CheckDownload(program_download)) {
        case DownloadVerdict::kComplete:
            break;
        case DownloadVerdict::kNoReply:
            check.verdict = UpgradeVerdict::kNoReply;
            return check;
        case DownloadVerdict::kBadStatus:
            check.verdict = UpgradeVerdict::kBadStatus;
            return check;
        case DownloadVerdict::kWrongLength:
            check.verdict = UpgradeVerdict::kTruncated;
            return check;
    }
    // The form check runs before the signature is looked at, so a file that is no program reads
    // kNotAProgram even when its signature is absent too.
    if (!IsWellFormedPe32(check.program)) {
        check.verdict = UpgradeVerdict::kNotAProgram;
        return check;
    }
    const std::optional<HttpReply> signature = ParseHttpReply(signature_download);
    // The signature reply is only used once its download is judged complete, which keeps
    // `signature->body` out of reach for a missing, cut or non-200 reply.
    if (CheckDownload(signature_download) != DownloadVerdict::kComplete) {
        check.verdict = UpgradeVerdict::kSignatureMissing;
        return check;
    }
    // The signature is verified over the stripped program, the same bytes the caller would store,
    // not over the raw download with its header.
    check.verdict = VerifySignature(check.program, signature->body, release_key)
                        ? UpgradeVerdict::kGenuine
                        : UpgradeVerdict::kSignatureInvalid;
    return check;
}
