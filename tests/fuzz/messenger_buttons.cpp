// The user buttons file "QuibblyB.cfg": whatever it holds, the buttons save as exactly ten lines
// that load back as the same buttons, also after senders were assigned to them.
#include <string>

#include "common/line_split.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "messenger/user_buttons.h"

namespace {

void CheckSaved(const UserButtons& buttons) {
    const std::string saved = buttons.FileText();
    FUZZ_CHECK(SplitCrLfLines(saved).size() == 10 && saved.ends_with("\r\n"));
    UserButtons reloaded;
    reloaded.LoadFileText(saved);
    for (int n = 1; n <= static_cast<int>(kUserButtonCount); ++n)
        FUZZ_CHECK(reloaded.At(n) == buttons.At(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int senders = in.Byte() % 8;
    UserButtons buttons;
    buttons.LoadFileText(in.Rest());
    CheckSaved(buttons);
    // Senders as a received datagram gives them: a dotted address and a bracketed name field.
    for (int i = 0; i < senders; ++i) {
        buttons.AssignSender("127.0.0." + std::to_string(i + 1), "<P" + std::to_string(i) + ">");
        CheckSaved(buttons);
    }
    return 0;
}
