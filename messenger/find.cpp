// "&Find" and "Find &Next": the send window's text as a whole word in the conversation.
#include "common/text.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/text_search.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

void Messenger::Find() {
    BusyScope busy(state_.busy_flag);
    FindState& find = state_.find;
    if (view_.SendWindowText().empty()) {
        view_.ShowStatus(Text(kNothingToFind));
        view_.ShowMessage(Text(kEnterTextToFind));
        return;
    }
    find.search_text = TrimBlanks(view_.SendWindowText());
    view_.HideChatSelection(true);
    const std::optional<size_t> match = FindWholeWord(view_.ChatWindowText(), find.search_text, 0);
    if (!match) {
        // The selection stays hidden: nothing is marked.
        find.position = 0;
        find.found = false;
        view_.ShowStatus(Text(kNothingFound));
        return;
    }
    view_.HideChatSelection(false);
    view_.SelectChatText(*match, find.search_text.size());
    find.position = static_cast<int64_t>(*match);
    find.found = true;
    view_.ShowStatus(Text(kTextFound));
}

void Messenger::FindNext() {
    BusyScope busy(state_.busy_flag);
    FindState& find = state_.find;
    if (!find.found) {
        view_.ShowStatus(Text(kNothingToFind));
        return;
    }
    view_.HideChatSelection(true);
    // After "End of Search!" the position is -1, so the next round starts just before the
    // length of the search text, near the beginning.
    const int64_t from = find.position + static_cast<int64_t>(find.search_text.size());
    const std::optional<size_t> match = FindWholeWord(view_.ChatWindowText(), find.search_text,
                                                      static_cast<size_t>(from < 0 ? 0 : from));
    view_.HideChatSelection(false);
    view_.SelectChatText(match, find.search_text.size());
    find.position = match ? static_cast<int64_t>(*match) : -1;
    view_.ShowStatus(Text(kTextFound));
    if (!match) {
        view_.ShowStatus(Text(kEndOfSearch));
        view_.SetSendWindowText({});
        view_.FocusSendWindow();
    }
}
