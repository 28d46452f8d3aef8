/*
 * Finds how much of a status text's head needs repainting by scanning back from the end while both
 * texts match.
 */
#include "messenger/status_repaint.h"

std::optional<size_t> ChangedLead(std::string_view before, std::string_view after) {
    if (before.size() != after.size() || before.find('\t') != std::string_view::npos ||
        after.find('\t') != std::string_view::npos) {
        return std::nullopt;
    }
    size_t lead = after.size();
    while (lead > 0 && before[lead - 1] == after[lead - 1])
        --lead;
    return lead;
}
