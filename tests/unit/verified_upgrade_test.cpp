// The hand-over decision over whole downloads: a signed program passes, and each way a reply,
// a program or a signature can be wrong is refused with its own verdict.
#include "common/verified_upgrade.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/test_paths.h"

namespace {

// An HTTP/1.0 reply as a web server sends it, announcing the body's length when asked to.
std::string Reply(const std::string& status, const std::string& body, bool with_length = true) {
    std::string reply = "HTTP/1.0 " + status + "\r\nServer: test\r\n";
    if (with_length)
        reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return reply + "\r\n" + body;
}

TEST(VerifiedUpgradeTest, VerdictPerDownload) {
    const std::string program = TestDataBytes("pe_image/tiny.exe");
    const std::string signature = Reply("200 OK", TestDataBytes("signature/tiny.exe.sig"));
    const std::string key = TestDataBytes("signature/test_public_key.der");
    std::string changed = program;
    changed[0x400] ^= 0x01;  // a byte of the code section: still well-formed, no longer signed
    std::string stray_mz = Reply("200 OK", program);
    stray_mz.replace(stray_mz.find("test"), 4, "MZ-1");  // the header itself holds an "MZ"

    struct Case {
        const char* name;
        std::string program_download;
        std::string signature_download;
        UpgradeVerdict verdict;
    } cases[] = {
        {"signed program", Reply("200 OK", program), signature, UpgradeVerdict::kGenuine},
        {"signed program, no lengths announced", Reply("200 OK", program, false),
         Reply("200 OK", TestDataBytes("signature/tiny.exe.sig"), false), UpgradeVerdict::kGenuine},
        {"nothing arrived", "", signature, UpgradeVerdict::kNoReply},
        {"not found", Reply("404 Not Found", "<html>gone</html>"), signature,
         UpgradeVerdict::kBadStatus},
        {"cut short", Reply("200 OK", program).substr(0, 600), signature,
         UpgradeVerdict::kTruncated},
        {"garbage after MZ", Reply("200 OK", "MZ" + std::string(300, 'x')), signature,
         UpgradeVerdict::kNotAProgram},
        {"an MZ in the header", stray_mz, signature, UpgradeVerdict::kNotAProgram},
        {"no signature reply", Reply("200 OK", program), "", UpgradeVerdict::kSignatureMissing},
        {"signature not found", Reply("200 OK", program), Reply("404 Not Found", ""),
         UpgradeVerdict::kSignatureMissing},
        {"signature cut short", Reply("200 OK", program), signature.substr(0, signature.size() - 1),
         UpgradeVerdict::kSignatureMissing},
        {"unsigned change", Reply("200 OK", changed), signature, UpgradeVerdict::kSignatureInvalid},
        {"another file's signature", Reply("200 OK", program),
         Reply("200 OK", TestDataBytes("signature/empty.bin.sig")), UpgradeVerdict::kSignatureInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckUpgrade(c.program_download, c.signature_download, key).verdict, c.verdict);
    }
}

TEST(VerifiedUpgradeTest, ProgramIsTheDownloadFromItsFirstMz) {
    const std::string program = TestDataBytes("pe_image/tiny.exe");
    const std::string download = Reply("200 OK", program);
    EXPECT_EQ(CheckUpgrade(download, "", "").program, program);
    // Also when the reply is refused: the caller first compares it with the running program.
    EXPECT_EQ(CheckUpgrade(Reply("404 Not Found", "xxMZyy"), "", "").program, "MZyy");
}

TEST(VerifiedUpgradeTest, WrongKeyRefusesASignedProgram) {
    const std::string program = TestDataBytes("pe_image/tiny.exe");
    EXPECT_EQ(
        CheckUpgrade(Reply("200 OK", program), Reply("200 OK", TestDataBytes("signature/tiny.exe.sig")),
                     TestDataBytes("signature/other_public_key.der"))
            .verdict,
        UpgradeVerdict::kSignatureInvalid);
}

}  // namespace
