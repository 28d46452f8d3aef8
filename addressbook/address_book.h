// The live address book: an ordered list of entries with a current selection. The front end
// mirrors it into the address picker and reports the user's picks back through Select.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AddressBook {
public:
    const std::vector<std::string>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The selected position, or nothing.
    std::optional<size_t> selection() const { return selection_; }

    // The selected entry's text; empty when nothing is selected.
    std::string CurrentText() const;

    // Selects `index`; a position past the end selects nothing.
    void Select(std::optional<size_t> index);
    void SelectFirst() { Select(0); }

    // Replaces every entry; nothing is selected afterwards.
    void Assign(std::vector<std::string> entries);

    // Inserts at the top; the selection keeps pointing at the same entry.
    void InsertFirst(std::string entry);

    // Removes the entry at `index`; a selection of it is dropped, one below it moves up.
    void RemoveAt(size_t index);

    // The first entry equal to `text` with letters compared in either case, looked for from the
    // second entry onwards and wrapping round to the first, as the picker's exact search does.
    std::optional<size_t> FindAfterTop(std::string_view text) const;

private:
    std::vector<std::string> entries_;
    std::optional<size_t> selection_;
};
