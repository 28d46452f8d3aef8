// The conversation kept in files: the screen file and its roll-over, per-user logs, saving and
// showing the chat, Auto Record, the user-logs switch and Buffer1.
#include "addressbook/address_entry.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/text.h"
#include "messenger/core_helpers.h"
#include "messenger/log_file_name.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

// Reads the clock once, so the date and the time always come from the same moment.
std::string Messenger::DateAtTime(std::string_view lead) {
    const LocalTime now = clock_.Now();
    return Text(lead) + clock_.DateText(now) + Text(kDateTimeJoin) + clock_.TimeText(now);
}

void Messenger::AutoRecordLine(const std::string& text) {
    const LocalTime now = clock_.Now();
    // The first character of `text` is dropped: "xhello" gives date, space, time, space, "hello",
    // kCrLf.
    std::string line = clock_.DateText(now) + " " + clock_.TimeText(now) + " " +
                       (text.empty() ? std::string() : text.substr(1)) + Text(kCrLf);
    // A second kCrLf leaves a blank line after the entry in both files.
    if (state_.skip_a_line)
        line += kCrLf;
    // A log that cannot be written is not worth interrupting the conversation for.
    files::Append(state_.program_folder + Text(kScreenFile), line);
    // The per-user log lives in current_folder and is named after the nickname of the address
    // book's current entry.
    if (state_.user_logs) {
        // The nickname came from a peer: it names an ordinary file here, nothing else.
        const std::string name = LogFileName(EntryNickname(state_.address_book.CurrentText()));
        files::Append(state_.current_folder + name, line);
    }
}

void Messenger::ToggleAutoRecord() {
    BusyScope busy(state_.busy_flag);
    static constexpr SettingSwitch kAutoRecordSwitch{MenuCommand::kAutoRecord, kAutoRecordOnCaption,
                                                     kAutoRecordOffCaption, kAutoRecordOn,
                                                     kAutoRecordOff};
    FlipSetting(state_.settings.auto_record, 1, 2, kAutoRecordSwitch);
}

void Messenger::AppendChatBlock() {
    // Appends a dated lead line, the trimmed chat text and two kCrLf, so blocks stay apart by a
    // blank line.
    files::Append(state_.program_folder + Text(kScreenFile),
                  DateAtTime(kRecordedOnLead) + Text(kCrLf) + TrimBlanks(view_.ChatWindowText()) +
                      Text(kCrLf) + Text(kCrLf));
}

void Messenger::SaveChat() {
    BusyScope busy(state_.busy_flag);
    AppendChatBlock();
    view_.ShowStatus(Text(kChatSaved));
    view_.FocusSendWindow();
}

void Messenger::SaveWithClear() {
    // The block must be appended before the window is cleared, or the saved chat would be empty.
    AppendChatBlock();
    view_.ClearChatWindow();
    view_.ShowStatus(Text(kChatSaved));
}

void Messenger::ShowChatLog() {
    BusyScope busy(state_.busy_flag);
    const std::string path = state_.program_folder + Text(kScreenFile);
    // A missing file and a failed read both count as nothing to show.
    const std::optional<std::string> log =
        files::IsFile(path) ? files::Read(path) : std::optional<std::string>();
    if (!log) {
        view_.ShowMessage(Text(kNothingToShow));
        return;
    }
    view_.InsertChatText(*log);
    view_.ScrollChatToEnd();
    view_.FocusSendWindow();
}

void Messenger::UseBuffer1() {
    BusyScope busy(state_.busy_flag);
    const std::string text = view_.SendWindowText();
    // The send text is upper-cased before it is compared with kClearCommand; the first branch
    // excludes `clear`, so the command never becomes the buffer.
    const bool clear = UpperAscii(text) == kClearCommand;
    std::string& buffer = state_.buffer1;
    if (!text.empty() && !clear && text != buffer) {
        buffer = text;
        view_.ShowStatus(Text(kBufferSaved));
    } else if (clear) {
        buffer.clear();
        view_.ShowStatus(Text(kBufferCleared));
        view_.SetSendWindowText({});
    } else if (!buffer.empty() && text != buffer) {
        view_.SetSendWindowText(buffer);
        view_.ShowStatus(Text(kBufferDisplayed));
    }
}

void Messenger::ToggleUserLogs() {
    BusyScope busy(state_.busy_flag);
    // Only the in-memory switch flips; AutoRecordLine reads it for each line.
    state_.user_logs = !state_.user_logs;
    view_.ShowStatus(Text(OnOff(state_.user_logs, kUserLogsOn, kUserLogsOff)));
}

void Messenger::StartNewScreenFile() {
    const std::string screen = state_.program_folder + Text(kScreenFile);
    // The old text is archived in current_folder before the file is removed; an empty or
    // unreadable screen file is not archived.
    const std::string old = files::Read(screen).value_or("");
    if (!old.empty())
        files::Append(state_.current_folder + Text(kScreenArchiveFile), old);
    files::Remove(screen);
    // The fresh file opens with a dated lead and a blank line.
    files::Write(screen, DateAtTime(kNewScreenFileLead) + Text(kCrLf) + Text(kCrLf));
}
