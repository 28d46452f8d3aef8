// The address book editor's operations over its entry list.
#include "bookedit/book_editor.h"

#include <functional>
#include <utility>

#include "addressbook/address_book_file.h"
#include "addressbook/texts.h"
#include "bookedit/texts.h"
#include "common/files.h"

using namespace bookedit;

using namespace addressbook;

// Marks an operation under way. One that arrives meanwhile (let through by a message pause of
// the running one) is not entered: it is kept and runs once the running one has ended, so that
// nothing pressed is lost and no operation changes the list in the middle of another.
class BookEditor::Running {
public:
    // entered_ is true only when no operation is running. A refused call queues its `again`
    // callable for later; StartUp passes nullptr, so nothing is queued for it.
    Running(BookEditor& editor, std::function<void()> again)
        : editor_(editor), entered_(!editor.running_) {
        if (!entered_) {
            if (again) editor_.deferred_.push_back(std::move(again));
            return;
        }
        editor_.running_ = true;
    }
    // running_ is cleared before the queue is drained so that each queued call can enter. Each
    // callable is moved out before pop_front because the call may push more onto deferred_, and
    // its own Running may drain the rest in arrival order.
    ~Running() {
        if (!entered_) return;
        editor_.running_ = false;
        while (!editor_.deferred_.empty()) {
            std::function<void()> next = std::move(editor_.deferred_.front());
            editor_.deferred_.pop_front();
            next();
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    bool entered() const { return entered_; }

private:
    BookEditor& editor_;
    // Only the instance that entered clears running_ and drains the queue; a refused one must
    // leave the running operation's mark alone.
    const bool entered_;
};

BookEditor::BookEditor(BookEditView& view, Clock& clock, std::string folder)
    : view_(view), clock_(clock), folder_(std::move(folder)) {}

std::string BookEditor::BookPath() const { return AddressBookPath(folder_); }

void BookEditor::Show() { view_.ShowList(list_.entries(), list_.selection()); }

// A position past the end appends: with three lines, position 7 inserts at 3. Assign clears the
// selection, so callers select again afterwards.
void BookEditor::InsertAt(size_t position, std::string line) {
    std::vector<std::string> lines = list_.entries();
    if (position > lines.size()) position = lines.size();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
    list_.Assign(std::move(lines));
}

// Select drops a view index past the end of the list, so this is false for an empty list, for no
// view selection, or for a stale index.
bool BookEditor::SelectionFromView() {
    list_.Select(view_.ListSelection());
    return !list_.empty() && list_.selection().has_value();
}

// The running mark is held through the colour pause so that operations pressed meanwhile are
// queued and run when start-up ends.
void BookEditor::StartUp(const std::vector<std::string>& arguments) {
    Running running(*this, nullptr);
    on_top_ = true;
    view_.SetOnTop(true);
    ListColours colours{kDefaultListBackground, kDefaultListText};
    const std::string settings = folder_ + std::string(kMessengerSettingsFile);
    if (files::IsFile(settings)) {
        // The messenger may still be writing it as it hands over to the editor.
        clock_.SleepMs(kColoursPauseMs);
        colours = ListColoursOf(files::Read(settings).value_or(""));
    }
    view_.SetListColours(colours);
    if (!arguments.empty() && arguments.front() == kLoadArgument) LoadBook();
}

void BookEditor::Add() {
    Running running(*this, [this] { Add(); });
    if (running.entered()) AddEntry(Mode::kAdd);
}

void BookEditor::Modify() {
    Running running(*this, [this] { Modify(); });
    if (!running.entered()) return;
    // A remembered position is used only while it still lies inside the list; otherwise the entry
    // is added as new.
    const bool remembered = edit_position_ && *edit_position_ < list_.size();
    AddEntry(remembered ? Mode::kModify : Mode::kAdd);
}

void BookEditor::AddEntry(Mode mode) {
    const std::string host = view_.BoxText(EditorBox::kHostName);
    const std::string nickname = view_.BoxText(EditorBox::kNickname);
    const Quads quads = {view_.BoxText(EditorBox::kQuad1), view_.BoxText(EditorBox::kQuad2),
                         view_.BoxText(EditorBox::kQuad3), view_.BoxText(EditorBox::kQuad4)};
    bool quads_empty = true;
    bool quads_valid = true;
    for (const std::string& quad : quads) {
        quads_empty = quads_empty && quad.empty();
        quads_valid = quads_valid && IsValidQuad(quad);
    }

    // A host name alone, with no nickname and all four quads empty, makes a host entry at the top.
    // A host with anything else, a missing nickname or an invalid quad is refused, and the boxes
    // keep what was typed.
    if (!host.empty() && nickname.empty() && quads_empty) {
        InsertAt(0, BuildHostEntry(host));
        edit_position_.reset();
        Show();
        view_.ShowStatus(kHostAddedStatus);
        view_.SetBoxText(EditorBox::kHostName, "");
        return;
    }
    if (!host.empty() || nickname.empty() || !quads_valid) {
        view_.ShowStatus(kDataErrorStatus);
        return;
    }

    const std::string entry = BuildAddressEntry(quads, nickname);
    size_t position = 0;
    // Modify replaces the edited line in place without looking for equals. Add searches
    // case-insensitively from the second line, wrapping to the top, and replaces a match in place;
    // without a match the entry goes to position 0.
    if (mode == Mode::kModify) {
        position = *edit_position_;
        list_.RemoveAt(position);
    } else if (const std::optional<size_t> equal = list_.FindAfterTop(entry)) {
        // The same entry in another letter case takes the new case in its place.
        position = *equal;
        list_.RemoveAt(position);
    }
    InsertAt(position, entry);
    // InsertAt's Assign cleared the selection, so the new line is selected only after it.
    list_.Select(position);
    edit_position_.reset();
    Show();
    // Operations started by messages handled here are queued by Running and run only after this
    // one ends.
    view_.PumpMessages();
    for (EditorBox box : {EditorBox::kQuad1, EditorBox::kQuad2, EditorBox::kQuad3,
                          EditorBox::kQuad4, EditorBox::kNickname}) {
        view_.SetBoxText(box, "");
    }
    view_.ShowStatus(kAddressAddedStatus);
}

void BookEditor::Edit() {
    Running running(*this, [this] { Edit(); });
    if (!running.entered()) return;
    if (!SelectionFromView()) {
        view_.ShowStatus(kNothingToEdit);
        return;
    }
    const size_t position = *list_.selection();
    // The position is kept for Modify. A host line only fills the host box and shows no hint; an
    // address line is split into its four quads and its nickname.
    edit_position_ = position;
    const std::string& line = list_.entries()[position];
    if (!IsAddressLine(line)) {
        view_.SetBoxText(EditorBox::kHostName, HostEditText(line));
        return;
    }
    const SplitEntry split = SplitAddressLine(line);
    const EditorBox quad_boxes[] = {EditorBox::kQuad1, EditorBox::kQuad2, EditorBox::kQuad3,
                                    EditorBox::kQuad4};
    for (size_t i = 0; i < kQuadCount; ++i) view_.SetBoxText(quad_boxes[i], split.quads[i]);
    view_.SetBoxText(EditorBox::kNickname, split.nickname);
    view_.ShowStatus(kEditHint);
}

void BookEditor::Delete() {
    Running running(*this, [this] { Delete(); });
    if (!running.entered()) return;
    if (!SelectionFromView()) {
        view_.ShowStatus(kNothingToDelete);
        return;
    }
    const size_t position = *list_.selection();
    list_.RemoveAt(position);
    // This selects the line that moved up into the gap. After deleting the last line the position
    // equals the size, so nothing is selected: with three lines, deleting 2 leaves no selection.
    list_.Select(position);
    edit_position_.reset();
    Show();
    view_.ShowStatus(kDeletedStatus);
}

void BookEditor::MoveDown() { Move(Direction::kDown); }

void BookEditor::MoveUp() { Move(Direction::kUp); }

void BookEditor::Move(Direction direction) {
    Running running(*this, [this, direction] { Move(direction); });
    if (!running.entered()) return;
    if (!SelectionFromView()) {
        view_.ShowStatus(kNothingToMove);
        return;
    }
    const size_t count = list_.size();
    const size_t from = *list_.selection();
    std::string line = list_.entries()[from];
    view_.PumpMessages();
    list_.RemoveAt(from);
    // The last line goes round to the top, the first round to the bottom.
    size_t to = 0;
    if (direction == Direction::kDown) {
        to = from + 1 == count ? 0 : from + 1;
    } else {
        to = from == 0 ? count - 1 : from - 1;
    }
    InsertAt(to, std::move(line));
    list_.Select(to);
    edit_position_.reset();
    Show();
    view_.PumpMessages();
    view_.ShowStatus(direction == Direction::kDown ? kMovedDown : kMovedUp);
}

void BookEditor::Clear() {
    Running running(*this, [this] { Clear(); });
    if (!running.entered()) return;
    list_.Assign({});
    edit_position_.reset();
    Show();
    view_.ShowStatus("");
    for (EditorBox box : {EditorBox::kQuad1, EditorBox::kQuad2, EditorBox::kQuad3,
                          EditorBox::kQuad4, EditorBox::kHostName, EditorBox::kNickname}) {
        view_.SetBoxText(box, "");
    }
    view_.Reformat();
    view_.FocusHostNameBox();
}

void BookEditor::Load() {
    Running running(*this, [this] { Load(); });
    if (running.entered()) LoadBook();
}

void BookEditor::LoadBook() {
    const std::optional<std::vector<std::string>> book = ReadAddressBookFile(BookPath());
    if (book) {
        std::vector<std::string> lines;
        for (const std::string& line : *book) {
            // When sorted_ is set, each line is inserted at SortedPosition among the lines taken
            // so far, which builds the sorted order one line at a time; otherwise the lines keep
            // file order.
            const size_t at = sorted_ ? SortedPosition(lines, line) : lines.size();
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        }
        list_.Assign(std::move(lines));
        edit_position_.reset();
        Show();
    } else {
        // A failed read leaves the list as it was.
        view_.ShowReport(kBookNotFound, kBookNotFoundCaption);
    }
    view_.PumpMessages();
}

void BookEditor::Save() {
    Running running(*this, [this] { Save(); });
    if (!running.entered()) return;
    if (list_.empty()) {
        view_.ShowStatus(kNothingToSave);
        return;
    }
    const std::string book = BookPath();
    // A missing book is created, without a backup: there is nothing to keep.
    if (files::IsFile(book)) {
        // The existing book is copied to a time-named backup and removed before the new one is
        // written; the results of the copy and the removal are not checked.
        const std::string backup = folder_ + BackupFileName(clock_.TimeText(clock_.Now()));
        files::Copy(book, backup);
        view_.PumpMessages();
        files::Remove(book);
        view_.PumpMessages();
    }
    // Write problems are not reported; the status says saved all the same.
    WriteAddressBookFile(book, list_.entries());
    edit_position_.reset();
    view_.PumpMessages();
    view_.ShowStatus(kSavedStatus);
    view_.PumpMessages();
}

void BookEditor::Sort() {
    Running running(*this, [this] { Sort(); });
    if (!running.entered()) return;
    if (list_.empty()) {
        view_.ShowStatus(kNothingToSort);
        return;
    }
    // The file keeps the list's order; only the reload below sorts the list.
    WriteAddressBookFile(BookPath(), list_.entries());
    // Writing first makes the reload read the current edits rather than the older file. Nothing in
    // this file clears sorted_ again, so later loads sort as well.
    sorted_ = true;
    view_.PumpMessages();
    LoadBook();
}

void BookEditor::Help() {
    Running running(*this, [this] { Help(); });
    if (running.entered()) view_.ShowReport(kHelpText, kHelpCaption);
}

void BookEditor::TopToggle() {
    Running running(*this, [this] { TopToggle(); });
    if (!running.entered()) return;
    // on_top_ starts true in StartUp, so the first toggle takes the window off top.
    on_top_ = !on_top_;
    view_.SetOnTop(on_top_);
    view_.ShowStatus(on_top_ ? kNowOnTop : kNotOnTop);
    view_.PumpMessages();
    view_.FocusList();
}

void BookEditor::Reformat() {
    Running running(*this, [this] { Reformat(); });
    if (running.entered()) view_.Reformat();
}

void BookEditor::Exit() {
    Running running(*this, [this] { Exit(); });
    if (!running.entered()) return;
    // Answering No leaves the editor open. The messenger is started only when its program file
    // exists, and a pause follows before the editor ends.
    if (!view_.AskYesNo(kEditorExitQuestion, kEditorExitCaption)) return;
    const std::string messenger = folder_ + std::string(kMessengerProgram);
    if (files::IsFile(messenger)) {
        view_.StartProgram(messenger);
        clock_.SleepMs(kExitPauseMs);
    }
    view_.EndProgram();
}

bool BookEditor::IsAltKey(char typed) {
    // The hotkeys are lower-case letters only and match AltKey's cases, so the two must change
    // together.
    constexpr std::string_view kHotkeys = "ksetmfdu";
    return typed != '\0' && kHotkeys.find(typed) != std::string_view::npos;
}

// Each key runs its operation, which goes through Running just like a button press; any other key
// returns false and does nothing.
bool BookEditor::AltKey(char typed) {
    switch (typed) {
        case 'k':
            Delete();
            return true;
        case 's':
            Sort();
            return true;
        case 'e':
            Edit();
            return true;
        case 'm':
            Modify();
            return true;
        case 't':
            TopToggle();
            return true;
        case 'f':
            Reformat();
            return true;
        case 'd':
            MoveDown();
            return true;
        case 'u':
            MoveUp();
            return true;
        default:
            return false;
    }
}
