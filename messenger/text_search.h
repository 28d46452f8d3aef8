// Finding a whole word in the conversation, ignoring case, and where a match stands in the
// rich-text control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The position of the first match of `word` at or after `from` in `text`, compared without
// regard to case and only where it stands as a whole word (no letter or digit right before or
// after it). Nothing when there is none or `word` is empty.
std::optional<size_t> FindWholeWord(std::string_view text, std::string_view word, size_t from);

// A position in `text` (as the window gives it, CR LF between lines) as the rich-text control
// counts it: each CR LF before it is one character there.
size_t ControlPosition(std::string_view text, size_t index);

// What Find left for Find next.
struct FindState {
    std::string search_text;  // the send window's trimmed text at the last Find
    int64_t position = -1;    // of the last match; -1 after "End of Search!", 0 after no match
    bool found = false;
};
