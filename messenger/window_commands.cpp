// The small window commands of the menus and Ctrl keys: clearing the chat, pausing the receive
// poll, the program folder in the title, repainting, line feeds, icons, Skip a Line, the hotkeys
// window, word wrap, On Top, Minimize to Tray, the stock send font and the Enter key mode.
#include "common/line_split.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

constexpr double kProgramFolderTitleSeconds = 2;
constexpr int kIconCount = 4;
constexpr int kLineFeedCount = 4;

}  // namespace

std::string HotkeysText() {
    std::string text;
    for (const std::string_view line : kHotkeysLines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

void Messenger::ClearChat() {
    BusyScope busy(state_.busy_flag);
    view_.ClearChatWindow();
    view_.ShowStatus(Text(kChatCleared));
}

void Messenger::TogglePolling() {
    // No BusyScope: the pause is the flag itself, left set (or cleared) on purpose.
    state_.polling_paused = !state_.polling_paused;
    state_.busy_flag = state_.polling_paused;
    AppendChatLine(Text(OnOff(state_.polling_paused, kPollingDisabledLead, kPollingEnabledLead)) +
                   TimeNow());
}

void Messenger::ShowProgramFolder() {
    const std::string title = view_.WindowTitle();
    view_.SetWindowTitle(Text(kProgramFolderTitleLead) + state_.program_folder);
    view_.WaitSeconds(kProgramFolderTitleSeconds);
    view_.SetWindowTitle(title);
}

void Messenger::RepaintWindow() {
    view_.RepaintMainWindow();
}

void Messenger::InsertLineFeeds() {
    std::string feeds;
    for (int i = 0; i < kLineFeedCount; ++i)
        feeds += kCrLf;
    view_.InsertChatText(feeds);
}

void Messenger::ChangeIcon() {
    int32_t& icon = state_.settings.tray_icon;
    // A stored number outside 1-4 starts the round again at 1.
    icon = (icon >= 1 && icon < kIconCount) ? icon + 1 : 1;
    view_.SetIconNumber(icon);
    view_.ShowStatus(Text(kIconInstalledLead) + std::to_string(icon) + Text(kIconInstalledEnd));
    view_.SetSendWindowText({});
}

void Messenger::ToggleSkipLine() {
    state_.skip_a_line = !state_.skip_a_line;
    view_.ShowStatus(Text(OnOff(state_.skip_a_line, kSkipLineOn, kSkipLineOff)));
    view_.FocusSendWindow();
}

void Messenger::ShowHotkeys() {
    view_.ShowHotkeysWindow(HotkeysText());
    view_.FocusSendWindow();
}

void Messenger::ToggleWordWrap() {
    BusyScope busy(state_.busy_flag);
    static constexpr SettingSwitch kWordWrapSwitch{MenuCommand::kWordWrap, kWordWrapOnCaption,
                                                   kWordWrapOffCaption, kWordWrapOn, kWordWrapOff};
    view_.SetWordWrap(FlipSetting(state_.settings.word_wrap, 1, 2, kWordWrapSwitch));
}

void Messenger::ToggleOnTop() {
    int32_t& on_top = state_.settings.on_top;
    // A value below 1 (an old file) counts as off; from off it turns on, from anything else off.
    const bool turn_on = on_top < 1 || on_top == 2;
    on_top = turn_on ? 1 : 2;
    view_.SetOnTop(turn_on);
    view_.SetMenuCaption(MenuCommand::kOnTop,
                         Text(OnOff(turn_on, kOnTopOnCaption, kOnTopOffCaption)));
    view_.ShowStatus(Text(OnOff(turn_on, kOnTopOn, kOnTopOff)));
    view_.FocusSendWindow();
}

void Messenger::ToggleMinimiseToTray() {
    BusyScope busy(state_.busy_flag);
    static constexpr SettingSwitch kMinimiseSwitch{
        MenuCommand::kMinimiseToTray, kMinimiseToTrayCaption, kMinimiseToTaskbarCaption,
        kMinimiseToTray, kMinimiseToTaskbar};
    view_.SetMinimiseToTray(FlipSetting(state_.settings.minimise_target, 1, 2, kMinimiseSwitch));
}

void Messenger::StockSendFont() {
    BusyScope busy(state_.busy_flag);
    state_.conversation.keep_send_font = true;
    view_.SetStockSendFont();
    view_.ShowStatus(Text(kStockSendFont));
}

void Messenger::ToggleEnterKeyMode() {
    int32_t& mode = state_.settings.enter_key;
    const bool sends = mode != 0;  // what the switch turns to
    mode = sends ? 0 : 1;
    view_.SetMenuCaption(ContextCommand::kEnterKeySends,
                         Text(OnOff(sends, kEnterSendsOnCaption, kEnterSendsOffCaption)));
    view_.ShowStatus(Text(OnOff(sends, kEnterSends, kEnterMakesLineBreaks)));
}
