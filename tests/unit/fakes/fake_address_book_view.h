// An address book view that records what the operations show and answers questions from a queue.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_book_view.h"

class FakeAddressBookView final : public AddressBookView {
public:
    struct Question {
        std::string text;
        std::string caption;
        bool operator==(const Question&) const = default;
    };

    void ShowStatus(const std::string& text) override;
    // Answers with the next queued answer; an empty queue answers No and counts as unexpected.
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::string AddressBoxText() override { return address_box; }
    void SetAddressBoxText(const std::string& text) override;
    std::string NickBoxText() override { return nick_box; }
    void SetNickBoxText(const std::string& text) override;
    void EnableNickBox(bool enabled) override;
    void SetClipboardText(const std::string& text) override;

    // What the user has typed; the operations read and replace them.
    std::string address_box;
    std::string nick_box;
    bool nick_box_enabled = true;

    std::deque<bool> answers;
    int unexpected_questions = 0;

    std::vector<std::string> statuses;
    std::vector<Question> questions;
    std::optional<std::string> clipboard;

    // Every call in order, as short texts ("status: ...", "ask: <caption>", "address: ...",
    // "nick: ...", "nick enabled", "nick disabled", "clipboard: ..."), so a test can check order.
    std::vector<std::string> events;

    // When set, each call also records whether this flag (the `BusyFlag`) was set at that moment.
    const bool* watched_busy_flag = nullptr;
    std::vector<bool> busy_during_calls;

private:
    void Record(std::string event);
};
