// The directory's datagrams from several sources (register, look-up, anything else) through the
// in-memory directory with Argon2id on the packet path: every answer is a well-formed reply, and
// the accounts it writes load back as the same text.
#include <memory>
#include <string>

#include "common/files.h"
#include "fakes/fake_clock.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "voxling/datagram.h"
#include "voxserver/directory_server.h"
#include "voxserver/server_log.h"

using namespace voxserver;

namespace {

class NullLog final : public ServerLog {
  public:
    void Line(const std::string&) override {}
};

constexpr const char* kSources[] = {"127.0.0.1", "127.0.0.2", "203.0.113.5", "10.0.0.7"};
constexpr size_t kMaxUsers = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder;
    static PasswordHasher hasher(FastestHashCost());
    FuzzInput in(data, size);
    Accounts accounts;
    FakeClock clock;
    NullLog log;
    DirectoryConfig config;
    config.accounts_path = folder / "accounts.txt";
    config.limits.max_users = kMaxUsers;
    config.limits.max_accounts = 4;
    config.rate_per_second = in.Flag() ? 0 : 2;
    config.burst = 3;
    DirectoryServer server(config, accounts, hasher, log, clock);
    // No socket is opened: answers are only returned, never sent.
    for (int n = 0; n < 16 && !in.Empty(); ++n) {
        const uint8_t choice = in.Byte();
        const std::string source = kSources[choice & 3];
        const auto port = static_cast<uint16_t>(11676 + (choice >> 6));
        clock.Advance((choice >> 2 & 7) * 20000u);
        const std::string datagram = in.Until("\xFF\xFE");
        const std::optional<std::string> answer = server.Answer({datagram, source, port});
        if (answer) {
            FUZZ_CHECK(!answer->empty());
            const auto kind = static_cast<uint8_t>((*answer)[0]);
            if (kind == 0x91)
                FUZZ_CHECK(voxling::ParseRegisterReply(*answer));
            else
                FUZZ_CHECK(kind == 0x93 && voxling::ParseLookupReply(*answer));
        }
        server.Tick();
    }
    FUZZ_CHECK(server.Flush());
    std::string error;
    const std::optional<Accounts> saved = Accounts::Load(config.accounts_path, error);
    FUZZ_CHECK(saved && saved->Text() == accounts.Text());
    files::Remove(config.accounts_path);
    return 0;
}
