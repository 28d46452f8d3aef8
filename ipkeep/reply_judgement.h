// How the updater judges a provider's reply: plain substring tests over the data window's text.
#pragma once

#include <optional>
#include <string_view>

// The status text (after the time of day) that `data_window` earns, or nothing when no word
// matches. `data_window` is the whole text of the data window, so a word from an earlier reply
// that has not been cleared still counts. DynDNS: "nochg" gives No Change, then "good" gives
// Updated!. No-IP (any mode but "DNS"): for the codes 0 to 4 in order, `host_name` + ":" + the
// code; the last match wins.
std::optional<std::string_view> JudgeReply(std::string_view mode, std::string_view host_name,
                                           std::string_view data_window);
