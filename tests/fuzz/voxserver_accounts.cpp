// The accounts file as an operator or a crash may leave it: the loader refuses it whole or takes
// one whose lines it writes back exactly (in name order), and what it writes loads back.
#include <algorithm>
#include <string>

#include "common/files.h"
#include "common/line_split.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "voxserver/accounts.h"

using voxserver::Accounts;

namespace {

std::vector<std::string> SortedLines(std::string_view text) {
    std::vector<std::string> lines = SplitCrLfLines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder;
    const std::string path = folder / "accounts.txt";
    const std::string file(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(files::Write(path, file));
    std::string error;
    const std::optional<Accounts> loaded = Accounts::Load(path, error);
    FUZZ_CHECK(files::Read(path) == file);  // refused or not, the file is left as it was
    if (!loaded) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string text = loaded->Text();
    FUZZ_CHECK(SortedLines(text) == SortedLines(file));
    FUZZ_CHECK(files::Write(path, text));
    const std::optional<Accounts> reloaded = Accounts::Load(path, error);
    FUZZ_CHECK(reloaded && reloaded->Text() == text);
    return 0;
}
