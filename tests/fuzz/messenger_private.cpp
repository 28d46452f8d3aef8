// A datagram with a private part, as Bob receives it from Alice's address while the two are
// private (the published vectors' keys): whatever does not open, or is old, changes neither
// Bob's contacts nor their file; an offer leaves a file that reads back; no chat line gets a
// control character.
#include <algorithm>
#include <string>

#include "common/base64.h"
#include "common/files.h"
#include "common/text.h"
#include "fakes/fake_secret_protector.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "messenger/private_messages.h"

namespace {

// Fixed key material, so every input meets the same Bob; the dereference relies on BytesOfHex
// accepting this literal.
const std::string kBobSecret =
    *BytesOfHex("65666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f8081828384");
// Alice's public key as hex text, written as the first column of her contact line below.
const std::string kAlicePublicHex =
    "07a37cbc142093c8b755dc1b10e86cb426374ad16aa853ed0bdfc0b2b86d1c7c";
// Matches the address column of Alice's contact line, so datagrams come from a known contact.
constexpr char kAliceAddress[] = "198.18.0.1";

// Any byte below 0x20 fails, tab, CR and LF included, while 127 passes.
bool LineIsClean(const std::string& line) {
    return std::none_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Two lists match only with equal length and the same members in the same order, compared field by
// field.
bool SameContacts(const std::vector<PrivateContact>& a, const std::vector<PrivateContact>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].public_key != b[i].public_key || a[i].pending_key != b[i].pending_key ||
            a[i].address != b[i].address || a[i].last_counter != b[i].last_counter ||
            a[i].we_offered != b[i].we_offered || a[i].name_field != b[i].name_field) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder;
    static FakeSecretProtector protector;
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    // Datagrams without a private part return at once, so only those FindPrivatePart accepts reach
    // Bob.
    const auto part = private_wire::FindPrivatePart(datagram);
    if (!part)
        return 0;

    // Bob as he stands after accepting Alice: fresh for every input.
    const std::string contacts_path = folder / std::string(kPrivateContactsFile);
    // The key file holds Bob's secret wrapped by the fake protector, as Base64 text after the
    // header line; the contacts file is rewritten too, so an earlier input's changes never carry
    // over.
    FUZZ_CHECK(files::Write(folder / std::string(kPrivateKeyFile),
                            "QBPK1\r\n" + Base64Encode(*protector.Protect(kBobSecret)) + "\r\n"));
    FUZZ_CHECK(files::Write(contacts_path, "QBPC1\r\nC 0\r\n" + kAlicePublicHex +
                                               "\t-\t198.18.0.1\t1\t1765583000000\t<Alice>\r\n"));
    // A fixed clock, later than the time in Alice's contact line, and a source giving n 'n' bytes
    // make every run repeat exactly.
    PrivateMessages bob(
        folder.path(), protector, [] { return uint64_t{1765584000000}; },
        [](size_t n) { return std::optional<std::string>(std::string(n, 'n')); });
    // Bob must load the written files with an empty result before any datagram is tried.
    FUZZ_CHECK(bob.Load().empty());
    const std::vector<PrivateContact> before = bob.contacts();
    // A missing file reads as empty, so the comparison below still works.
    const std::string file_before = files::Read(contacts_path).value_or("");

    // An offer goes through ReceiveOffer with its key; only its chat lines and the readability of
    // the written contacts file are checked, not whether contacts changed.
    if (part->kind == 'O') {
        const auto key = private_wire::OfferedKey(*part);
        if (!key)
            return 0;
        const auto outcome = bob.ReceiveOffer(kAliceAddress, "<Alice>", *key, "header", "<Bob>");
        for (const std::string& line : outcome.lines)
            FUZZ_CHECK(LineIsClean(line));
        FUZZ_CHECK(ReadPrivateContacts(files::Read(contacts_path).value_or("")).has_value());
        return 0;
    }
    // Any kind other than 'O' is opened as a sealed part.
    const PrivateMessages::Received received = bob.ReceiveSealed(datagram, *part, kAliceAddress);
    FUZZ_CHECK(LineIsClean(received.line));
    // Only unreadable or replayed parts must leave contacts and file as they were; other openings
    // may change them.
    if (received.opening == PrivateMessages::Opening::kUnreadable ||
        received.opening == PrivateMessages::Opening::kReplayed) {
        FUZZ_CHECK(SameContacts(bob.contacts(), before));
        FUZZ_CHECK(files::Read(contacts_path).value_or("") == file_before);
    }
    return 0;
}
