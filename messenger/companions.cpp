// The companion programs beside the messenger, the maker's web pages, the help boxes and the
// address look-up. Every start is fire-and-forget.
#include "common/files.h"
#include "common/line_split.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

// A base address and a path, with one "/" between them whatever the base ends in.
std::string JoinAddress(const std::string& base, std::string_view path) {
    // Every trailing slash of `base` is stripped and `path` is appended as it is, so the separator
    // comes from `path`: "site//" and "/faq" give "site/faq".
    std::string joined = base;
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    return joined + std::string(path);
}

}  // namespace

void Messenger::OpenAddress(const std::string& address) {
    // The address is handed to the system through kOpenAddressCommand; nothing here checks or
    // escapes it.
    view_.StartCommand(Text(kOpenAddressCommand) + address);
}

bool Messenger::StartCompanion(std::string_view check_name, const std::string& command_line,
                               std::string_view missing) {
    // Only the file named by `check_name` is checked, while `command_line` may add arguments; if
    // that file is missing, nothing starts and false is returned.
    if (!files::IsFile(state_.program_folder + Text(check_name))) {
        view_.ShowMessage(Text(missing));
        return false;
    }
    view_.StartCommand(command_line);
    return true;
}

void Messenger::StartPictureViewer() {
    const std::string& pf = state_.program_folder;
    // The picture argument is added only when that file exists beside the program.
    std::string command = pf + Text(kViewerProgram);
    // The viewer is given the bare name: it looks beside itself.
    if (files::IsFile(pf + Text(kViewerPicture)))
        command += " " + Text(kViewerPicture);
    StartCompanion(kViewerProgram, command, kViewerMissing);
}

void Messenger::StartFileTransfer() {
    // Checks kTransferProgram but runs kTransferCommand; the address book is saved and shown again
    // before the transfer starts.
    if (!files::IsFile(state_.program_folder + Text(kTransferProgram))) {
        view_.ShowMessage(Text(kTransferMissing));
        return;
    }
    book_operations_->SaveAddressBook();
    ShowAddressBook();
    view_.StartCommand(state_.program_folder + Text(kTransferCommand));
}

void Messenger::StartWaveRecorder() {
    BusyScope busy(state_.busy_flag);
    // Without its own recorder the system recorder starts instead; only status texts are shown.
    if (files::IsFile(state_.program_folder + Text(kRecorderProgram))) {
        view_.ShowStatus(Text(kRecorderStarting));
        view_.StartCommand(state_.program_folder + Text(kRecorderCommand));
    } else {
        view_.ShowStatus(Text(kSystemRecorderStarting));
        view_.StartCommand(Text(kSystemRecorder));
    }
}

void Messenger::StartAddressUpdater() {
    StartCompanion(kUpdaterProgram, state_.program_folder + Text(kUpdaterProgram), kUpdaterMissing);
    // Focus returns to the send window whether or not the updater started.
    view_.FocusSendWindow();
}

void Messenger::StartVoice() {
    // Minimising happens only when the program exists and the window is topmost; StartCompanion
    // then checks the file again.
    if (files::IsFile(state_.program_folder + Text(kVoiceProgram)) && state_.settings.on_top == 1) {
        // A topmost messenger would cover the call window.
        view_.MinimiseMainWindow();
    }
    StartCompanion(kVoiceProgram, state_.program_folder + Text(kVoiceProgram), kVoiceMissing);
    view_.FocusSendWindow();
}

bool Messenger::EditAddressBook() {
    BusyScope busy(state_.busy_flag);
    if (!view_.AskYesNo(Text(kBookEditQuestion), Text(kBookEditCaption)))
        return false;
    const std::string editor = state_.program_folder + Text(kBookEditProgram);
    // Returns true only after the editor has started and the messenger exits; declining, or a
    // missing editor, returns false with the messenger still running.
    if (!StartCompanion(kBookEditProgram, editor + Text(kBookEditArgument), kBookEditMissing)) {
        view_.FocusSendWindow();
        return false;
    }
    ExitMessenger();
    return true;
}

void Messenger::OpenHelpPage(HelpPage page) {
    BusyScope busy(state_.busy_flag);
    const Services& s = state_.services;
    std::string address;
    // Help pages join the web base; the mirror is used as it is; the bug report becomes a mail
    // address.
    switch (page) {
        case HelpPage::kDoc:
            address = JoinAddress(s.Value(ServiceId::kWeb), kHelpPagePath);
            break;
        case HelpPage::kFaq:
            address = JoinAddress(s.Value(ServiceId::kWeb), kFaqPagePath);
            break;
        case HelpPage::kWhatsNew:
            address = JoinAddress(s.Value(ServiceId::kWeb), kHistoryPagePath);
            break;
        case HelpPage::kMirror:
            address = s.Value(ServiceId::kMirror);
            break;
        case HelpPage::kBugReport:
            address = Text(kMailLead) + s.Value(ServiceId::kMail) + Text(kMailSubject);
            break;
    }
    // When the window is topmost the user is asked first; declining returns with nothing opened
    // and focus untouched.
    if (state_.settings.on_top == 1) {
        // The browser would open behind a topmost messenger.
        if (!view_.AskYesNo(Text(kComplyQuestion), Text(kComplyCaption)))
            return;
        view_.MinimiseMainWindow();
    }
    OpenAddress(address);
    view_.FocusSendWindow();
}

void Messenger::ShowFirewallTips() {
    view_.ShowMessage(Text(kFirewallTips));
}

void Messenger::ShowAbout() {
    view_.ShowMessage(Text(kAboutLead) + Text(kVersionText) + Text(kAboutEnd));
}

void Messenger::WebLookUp(WebLookUpKind kind) {
    bool from_chat = true;
    // The chat pane's selection wins over the send pane's; from_chat records which pane gets the
    // text written back.
    std::string text = view_.SelectedPaneText(true);
    if (text.empty()) {
        from_chat = false;
        text = view_.SelectedPaneText(false);
    }
    const Services& s = state_.services;
    if (text.empty()) {
        // With nothing selected in either pane, the error that fits the kind is appended to the
        // chat and no page opens.
        const std::string_view error = kind == WebLookUpKind::kSearch       ? kNothingToSearch
                                       : kind == WebLookUpKind::kDictionary ? kNoWordToCheck
                                                                            : kNoTextToCheck;
        AppendChatLine(Text(kCrLf) + Text(error) + Text(kCrLf));
        view_.FocusSendWindow();
        return;
    }
    view_.ReplacePaneSelection(from_chat, text);
    switch (kind) {
        case WebLookUpKind::kSearch:
            // The selected text is appended to the address unencoded.
            OpenAddress(JoinAddress(s.Value(ServiceId::kSearch), kSearchPath) + text);
            break;
        case WebLookUpKind::kDictionary:
            OpenAddress(JoinAddress(s.Value(ServiceId::kDictionary), kDictionaryPath) + text);
            break;
        case WebLookUpKind::kSpellCheck:
            // The checker's page takes the text from the clipboard, pasted by the user.
            view_.SetClipboardText(text);
            OpenAddress(JoinAddress(s.Value(ServiceId::kSpellCheck), kSpellCheckPath));
            break;
    }
    view_.MinimiseMainWindow();
    view_.FocusSendWindow();
}

void Messenger::AddressLookUp() {
    // Only the first 15 characters of the current entry are sent, the width of the address field;
    // a shorter entry is sent whole.
    constexpr size_t kAddressFieldWidth = 15;
    OpenAddress(JoinAddress(state_.services.Value(ServiceId::kIpTracer), kIpTracerPath) +
                state_.address_book.CurrentText().substr(0, kAddressFieldWidth));
    view_.MinimiseMainWindow();
    view_.FocusSendWindow();
}
