// The settings file "QuibblyD4.cfg" as an older copy or a user may leave it: whatever it holds,
// what the messenger saves is 38 lines that read back as the values it saved.
#include <string>

#include "common/line_split.h"
#include "fuzz_check.h"
#include "messenger/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    Settings settings = ParseSettings(file);
    FUZZ_CHECK(settings.face_name.size() <= kMaxFaceName);
    ApplyStartupAdjustments(settings);
    const std::string saved = FormatSettings(settings);
    FUZZ_CHECK(SplitCrLfLines(saved).size() == 38 && saved.ends_with("\r\n"));
    Settings reread = ParseSettings(saved);
    FUZZ_CHECK(reread == settings);
    FUZZ_CHECK(FormatSettings(reread) == saved);
    return 0;
}
