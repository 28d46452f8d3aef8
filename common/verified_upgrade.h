// The decision whether a downloaded upgrade may replace the running messenger: a whole reply,
// a well-formed 32-bit program, and a release signature that verifies over it.
#pragma once

#include <string_view>

enum class UpgradeVerdict {
    kGenuine,           // all checks hold: the program may be handed over
    kNoReply,           // the program's download is no HTTP reply (nothing arrived, or no header)
    kBadStatus,         // the server answered the program request with a status other than 200
    kTruncated,         // fewer or more program bytes than the reply's Content-Length
    kNotAProgram,       // what follows the first "MZ" is no well-formed 32-bit Windows program
    kSignatureMissing,  // the signature's download is not a whole status-200 reply
    kSignatureInvalid,  // the signature does not verify with the release key
};

struct UpgradeCheck {
    UpgradeVerdict verdict = UpgradeVerdict::kNoReply;
    // The program to store as "quibbly.upg": the program download from its first "MZ" on. Set
    // whatever the verdict, so that the caller can compare it with the running program first.
    std::string_view program;
};

// Checks the raw downloads of "/ham/quibbly.txt" and "/ham/quibbly.sig" (headers included) in the
// order a user is told about them: the reply, the program's form, then its signature.
UpgradeCheck CheckUpgrade(std::string_view program_download, std::string_view signature_download,
                          std::string_view release_key);
