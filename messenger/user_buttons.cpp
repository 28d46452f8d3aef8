// The five user buttons: the sender rule, their file, and the commands that fill and clear them.
#include "messenger/user_buttons.h"

#include "addressbook/address_entry.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/text.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace messenger_core;

namespace {

// Alt+G takes only address entries: a character above "@" in the address columns means a
// host name (a letter), which the buttons cannot hold.
constexpr unsigned char kHighestAddressCharacter = 64;

}  // namespace

void UserButtons::AssignSender(const std::string& address, const std::string& name_field) {
    for (UserButton& button : buttons_) {
        if (button.caption == name_field) {
            button.address = address;
            return;
        }
    }
    bool any_blank = false;
    for (const UserButton& button : buttons_)
        any_blank = any_blank || button.Blank();
    if (!any_blank) {
        buttons_[3].caption.clear();
        buttons_[4].caption.clear();
    }
    for (UserButton& button : buttons_) {
        if (button.Blank()) {
            button = {name_field, address};
            return;
        }
    }
}

std::string UserButtons::FileText() const {
    std::vector<std::string> lines;
    for (const UserButton& button : buttons_) {
        lines.push_back(button.caption);
        lines.push_back(button.address);
    }
    return JoinCrLfLines(lines);
}

void UserButtons::LoadFileText(std::string_view data) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const int caption_line = static_cast<int>(2 * i + 1);
        // A field with a control character in it (a file broken by an older copy) reads as
        // spaces there, so the file saves back as its ten lines.
        buttons_[i] = {ControlsToSpaces(LineAt(data, caption_line)),
                       ControlsToSpaces(LineAt(data, caption_line + 1))};
    }
}

std::vector<UserButtonEntry> UserButtons::Entries() const {
    std::vector<UserButtonEntry> entries;
    for (const UserButton& button : buttons_)
        entries.push_back({button.address, button.caption});
    return entries;
}

std::string UserButtonsPath(const std::string& folder) {
    return folder + std::string(kUserButtonsFile);
}

// ---- The commands. ----

void Messenger::ShowUserButtons() {
    for (int n = 1; n <= static_cast<int>(kUserButtonCount); ++n)
        view_.SetUserButtonCaption(n, state_.user_buttons.At(n).caption);
}

void Messenger::LoadUserButtons() {
    if (const std::optional<std::string> data =
            files::Read(UserButtonsPath(state_.program_folder))) {
        state_.user_buttons.LoadFileText(*data);
    }
    ShowUserButtons();
    view_.FocusSendWindow();
}

void Messenger::SaveUserButtons() {
    const std::string path = UserButtonsPath(state_.program_folder);
    files::Remove(path);
    // A file that cannot be written is not reported: the buttons refill themselves.
    files::Write(path, state_.user_buttons.FileText());
    view_.ShowStatus(Text(kUserButtonsSaved));
}

void Messenger::AssignSenderButton(const std::string& address, const std::string& name_field) {
    state_.user_buttons.AssignSender(address, name_field);
    ShowUserButtons();
}

void Messenger::PopulateButton() {
    BusyScope busy(state_.busy_flag);
    const std::string entry = state_.address_book.CurrentText();
    for (unsigned char c : AddressField(entry)) {
        if (c > kHighestAddressCharacter) {
            AppendChatLine(Text(kPopulateNeedsAddress));
            return;
        }
    }
    AssignSenderButton(TrimSpaces(AddressField(entry)), TrimSpaces(NameField(entry)));
}

void Messenger::ClearUserButtons() {
    BusyScope busy(state_.busy_flag);
    if (view_.AskYesNo(Text(kClearButtonsQuestion), Text(kClearButtonsCaption))) {
        state_.user_buttons.ClearAll();
        ShowUserButtons();
        view_.ShowStatus(Text(kUserButtonsCleared));
    } else {
        view_.ShowStatus(Text(kRequestCancelled));
    }
}

void Messenger::ClearUserButton(int n) {
    BusyScope busy(state_.busy_flag);
    if (n < 1 || n > static_cast<int>(kUserButtonCount))
        return;
    if (!state_.user_buttons.At(n).Blank()) {
        if (view_.AskYesNo(
                Text(kClearButtonQuestion),
                Text(kClearButtonCaptionLead) + std::to_string(n) + Text(kClearButtonCaptionEnd))) {
            state_.user_buttons.Clear(n);
            ShowUserButtons();
        } else {
            view_.ShowStatus(Text(kClearCancelled));
        }
    } else {
        StatusBeep(Text(kButtonIsBlank));
    }
    view_.FocusSendWindow();
}
