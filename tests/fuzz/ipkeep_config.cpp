// The updater's files "IP_KEEP_P.cfg" and "IP_KEEP_D1.cfg"/"IP_KEEP_D2.cfg" as a user or an
// older version may leave them: what loads saves as a file that loads as the same values.
#include <string>

#include "common/files.h"
#include "common/line_split.h"
#include "fakes/fake_secret_protector.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "ipkeep/config_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder and the fake protector are made once per process, and each input writes over the
    // one file it tests before loading it. The first byte's low bit picks the account file, the
    // second's the "NOIP" mode; bytes past the end read as 0, so an empty input tests the
    // preferences file.
    static TempFolder folder;
    static FakeSecretProtector protector;
    FuzzInput in(data, size);
    const bool account_file = in.Flag();
    const bool no_ip = in.Flag();
    const std::string file = in.Rest();
    if (!account_file) {
        files::Write(folder / "IP_KEEP_P.cfg", file);
        const Preferences loaded = LoadPreferences(folder.path());
        FUZZ_CHECK(SavePreferences(folder.path(), loaded));
        // A saved preferences file holds exactly two CR LF lines, whatever was loaded.
        FUZZ_CHECK(SplitCrLfLines(*files::Read(folder / "IP_KEEP_P.cfg")).size() == 2);
        FUZZ_CHECK(LoadPreferences(folder.path()) == loaded);
        return 0;
    }
    const std::string mode = no_ip ? "NOIP" : "DNS";
    const std::string path = folder / std::string(AccountFileName(mode));
    files::Write(path, file);
    const std::optional<StoredAccount> loaded = LoadAccount(folder.path(), mode, protector);
    // The account must load from any file content, so an empty result aborts the target.
    FUZZ_CHECK(loaded);
    FUZZ_CHECK(SaveAccount(folder.path(), mode, *loaded, protector));
    // An account file is always saved as four lines.
    FUZZ_CHECK(SplitCrLfLines(*files::Read(path)).size() == 4);
    const std::optional<StoredAccount> reloaded = LoadAccount(folder.path(), mode, protector);
    // Only the fields and the unreadable-password flag must survive the round trip; other members
    // of StoredAccount are not compared.
    FUZZ_CHECK(reloaded && reloaded->fields == loaded->fields &&
               reloaded->unreadable_password_line == loaded->unreadable_password_line);
    return 0;
}
