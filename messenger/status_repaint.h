// Which part of the status line a new text changes: the clock at its head changes once a
// second while the rest stays, and only the part that changed needs painting again.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The length of the shortest leading part of `after` that holds every difference from
// `before`, when the rest is the same text at the same character positions. Nothing when the
// whole line must be painted again: a different length, or a tab in either (a tab moves the
// text after it to the middle or the end of the bar). 0 when the texts are the same.
std::optional<size_t> ChangedLead(std::string_view before, std::string_view after);
