// An address book view that records what the operations show and answers questions from a queue.
#include "fakes/fake_address_book_view.h"

// Each status is kept in its own list as well as in the ordered event list.
void FakeAddressBookView::ShowStatus(const std::string& text) {
    statuses.push_back(text);
    Record("status: " + text);
}

// The question is recorded before an answer is taken, so a test sees even the unexpected ones.
bool FakeAddressBookView::AskYesNo(const std::string& text, const std::string& caption) {
    questions.push_back({text, caption});
    Record("ask: " + caption);
    if (answers.empty()) {
        ++unexpected_questions;
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeAddressBookView::SetAddressBoxText(const std::string& text) {
    address_box = text;
    Record("address: " + text);
}

void FakeAddressBookView::SetNickBoxText(const std::string& text) {
    nick_box = text;
    Record("nick: " + text);
}

void FakeAddressBookView::EnableNickBox(bool enabled) {
    nick_box_enabled = enabled;
    Record(enabled ? "nick enabled" : "nick disabled");
}

void FakeAddressBookView::SetClipboardText(const std::string& text) {
    clipboard = text;
    Record("clipboard: " + text);
}

// When a busy flag is watched, one snapshot is taken per event, so busy_during_calls lines up
// index for index with events.
void FakeAddressBookView::Record(std::string event) {
    events.push_back(std::move(event));
    if (watched_busy_flag) busy_during_calls.push_back(*watched_busy_flag);
}
