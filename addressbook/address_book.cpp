// The live address book: an ordered list of entries with a current selection.
#include "addressbook/address_book.h"

#include <utility>

#include "common/text.h"

std::string AddressBook::CurrentText() const {
    // Indexing without a check relies on the selection always being in range: Select refuses
    // positions past the end, Assign clears it, and RemoveAt drops or shifts it.
    return selection_ ? entries_[*selection_] : std::string();
}

void AddressBook::Select(std::optional<size_t> index) {
    selection_ = index && *index < entries_.size() ? index : std::nullopt;
}

void AddressBook::Assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    selection_.reset();
}

void AddressBook::InsertFirst(std::string entry) {
    entries_.insert(entries_.begin(), std::move(entry));
    if (selection_) ++*selection_;
}

void AddressBook::RemoveAt(size_t index) {
    if (index >= entries_.size()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!selection_) return;
    if (*selection_ == index) {
        selection_.reset();
    } else if (*selection_ > index) {
        --*selection_;
    }
}

std::optional<size_t> AddressBook::FindAfterTop(std::string_view text) const {
    const size_t count = entries_.size();
    for (size_t step = 0; step < count; ++step) {
        // The loop visits 1, 2, ..., count-1 and then 0, so with three entries the order is 1, 2,
        // 0. An empty book skips the loop, so the modulo never divides by zero.
        const size_t i = (step + 1) % count;
        if (EqualsIgnoringCase(entries_[i], text)) return i;
    }
    return std::nullopt;
}
