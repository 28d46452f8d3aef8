// The messenger's small window commands: clearing the chat, the receive pause, the program
// folder title, line feeds, icons, Skip a Line, the hotkeys text and the display switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"

namespace {

// Builds the messenger core through MakeCore in the constructor. Every test therefore starts from
// the shared fixture's fresh view, state and clock.
class WindowCommandsTest : public MessengerCoreTest {
  protected:
    WindowCommandsTest() {
        MakeCore();
    }
};

// The text is compared character by character, including the uneven spacing, the " \r\n" separator
// lines and the final CRLF. Any wording change in ShowHotkeys must be mirrored here.
TEST_F(WindowCommandsTest, HotkeysTextWordForWord) {
    core->ShowHotkeys();
    ASSERT_TRUE(view.hotkeys_text.has_value());
    EXPECT_EQ(*view.hotkeys_text,
              "Ctrl+B  Block PopDowns\r\n"
              "Ctrl+D  Down scroll to End\r\n"
              "Ctrl+E Tog Encryption\r\n"
              "Ctrl+F  Save D4.CFG file\r\n"
              "Ctrl+G  Stop SPLASH Screen\r\n"
              "Ctrl+H  Show Hotkeys\r\n"
              "Ctrl+I  Icon Change\r\n"
              "Ctrl+J  Jump a Line\r\n"
              "Ctrl+K  Kill Quibbly\r\n"
              "Ctrl+L  Save A.CFG file\r\n"
              "Ctrl+M  Minimize QB\r\n"
              "Ctrl+N  Backup Quibbly\r\n"
              "Ctrl+O Tog UserLogs\r\n"
              "Ctrl+P  Run FTP utility\r\n"
              "Ctrl+Q  Resend Last Msg\r\n"
              "Ctrl+R  Read ChatLog\r\n"
              "Ctrl+S  Sends Quibbly\r\n"
              "Ctrl+T  AwayDelay 3 to 15m\r\n"
              "Ctrl+U  Recover Sent text\r\n"
              "Ctrl+W  Restore A.CFG\r\n"
              "Ctrl+1 Save Send 2buffer\r\n"
              "Ctrl+2  Clear Chat Text\r\n"
              "Ctrl+8  UnSmear GUI\r\n"
              "Ctrl+9  Line Feeds\r\n"
              " \r\n"
              "Alt+G  Populate a Button\r\n"
              "Alt+K Fast IP/Addr Delete\r\n"
              "F1/F5  Clears a Button\r\n"
              "F6  Send to All Buttons\r\n"
              "F7  Share User Buttons\r\n"
              "F8/F9  Find/Find Again\r\n"
              " \r\n"
              "Use ENTER to Send\r\n"
              "Alt+Enter to add CRLF\r\n");
    EXPECT_EQ(view.events().back(), "hotkeys shown");
    // Showing the hotkeys returns focus to the send window exactly once.
    EXPECT_EQ(view.send_window_focused, 1);
}

// ClearChat empties the chat and sets the status. It also clears a busy flag that was set before
// the call.
TEST_F(WindowCommandsTest, ClearChatEmptiesAndLeavesBusyFlagClear) {
    view.chat = "hello\r\n";
    state.busy_flag = true;
    core->ClearChat();
    EXPECT_EQ(view.chat, "");
    EXPECT_EQ(view.StatusText(), "Chat Window Cleared");
    EXPECT_FALSE(state.busy_flag);
}

// The time text is read before the toggle, so it matches the fake clock's text written into the
// chat line.
TEST_F(WindowCommandsTest, PollingPauseWorksThroughBusyFlag) {
    const std::string time = clock.TimeText(clock.Now());
    core->TogglePolling();
    EXPECT_TRUE(state.busy_flag);
    EXPECT_EQ(view.chat, "Polling Disabled at " + time + "\r\n");

    // Any command that ends clears the flag: polling runs again, yet the next Ctrl+3 resumes.
    core->ClearChat();
    EXPECT_FALSE(state.busy_flag);
    core->TogglePolling();
    EXPECT_FALSE(state.busy_flag);
    // The chat holds only the Enabled line because ClearChat emptied it in between.
    EXPECT_EQ(view.chat, "Polling Enabled at " + time + "\r\n");
    core->TogglePolling();
    EXPECT_TRUE(state.busy_flag);
}

// The title is replaced by the folder path, held during a 2-second wait on the view, and then
// restored. Only title events are collected, so other events in between do not affect the
// comparison.
TEST_F(WindowCommandsTest, ProgramFolderInTitleForTwoSeconds) {
    view.title = "Quibbly title";
    core->ShowProgramFolder();
    const std::vector<std::string> titles = {"title: Quibbly's Folder is " + dir.path(),
                                             "title: Quibbly title"};
    std::vector<std::string> seen;
    for (const std::string& event : view.events()) {
        if (event.starts_with("title: "))
            seen.push_back(event);
    }
    EXPECT_EQ(seen, titles);
    EXPECT_EQ(view.waits, std::vector<double>{2});
    EXPECT_EQ(view.title, "Quibbly title");
}

TEST_F(WindowCommandsTest, LineFeedsAndRepaint) {
    view.chat = "x";
    core->InsertLineFeeds();
    // InsertLineFeeds appends four CRLF pairs to whatever the chat already holds.
    EXPECT_EQ(view.chat, "x\r\n\r\n\r\n\r\n");
    core->RepaintWindow();
    EXPECT_EQ(view.events().back(), "repaint");
}

// Icons cycle 1 to 4: starting at 1, five calls give 2, 3, 4, 1, 2. Each call also empties the
// send window, and the setting and status follow the last icon.
TEST_F(WindowCommandsTest, IconChangeGoesRoundAndEmptiesSendWindow) {
    state.settings.tray_icon = 1;
    for (int i = 0; i < 5; ++i) {
        view.send_text = "typed";
        core->ChangeIcon();
        EXPECT_EQ(view.send_text, "");
    }
    EXPECT_EQ(view.icons, (std::vector<int>{2, 3, 4, 1, 2}));
    EXPECT_EQ(view.StatusText(), "Icon #2 Installed");
    EXPECT_EQ(state.settings.tray_icon, 2);

    // A damaged stored number starts again at the first icon.
    state.settings.tray_icon = 9;
    core->ChangeIcon();
    EXPECT_EQ(view.icons.back(), 1);
}

// While Skip a Line is on, an appended line gets an extra CRLF, so "a" becomes "a\r\n\r\n". "b",
// appended after switching off, gets one CRLF.
TEST_F(WindowCommandsTest, SkipALineDoublesChatLines) {
    core->ToggleSkipLine();
    EXPECT_EQ(view.StatusText(), "Skip a Line is On");
    core->AppendChatLine("a");
    core->ToggleSkipLine();
    EXPECT_EQ(view.StatusText(), "Skip a Line is OFF");
    core->AppendChatLine("b");
    EXPECT_EQ(view.chat, "a\r\n\r\nb\r\n");
    EXPECT_EQ(view.send_window_focused, 2);  // after each toggle
}

// StockSendFont clears the send text and sets keep_send_font. While that flag is set,
// ClearSendWindow does not reapply the send style; once it is cleared, it does.
TEST_F(WindowCommandsTest, StockSendFontSurvivesClearSend) {
    view.send_text = "typed";
    core->StockSendFont();
    EXPECT_EQ(view.send_text, "");
    EXPECT_EQ(view.StatusText(), "Send Font set to System Default");
    EXPECT_TRUE(state.conversation.keep_send_font);
    EXPECT_FALSE(state.busy_flag);

    // Events are cleared so the loop below sees only what ClearSendWindow produced.
    view.events().clear();
    core->ClearSendWindow();
    for (const std::string& event : view.events()) {
        EXPECT_NE(event, "send style");
    }

    state.conversation.keep_send_font = false;
    core->ClearSendWindow();
    EXPECT_EQ(view.events().back(), "send style");
}

// The display switches: each flips its settings number, caption and status and tells the window.
struct SwitchCase {
    const char* name;
    // Pointer to the Messenger command under test, called on a fresh Messenger for each case.
    void (Messenger::*command)();
    // Pointer to the Settings field the switch stores: it is set to before and expected to end as
    // after.
    int32_t Settings::*value;
    int32_t before;
    int32_t after;
    std::optional<MenuCommand> item;  // none: the context menu's Enter key item
    const char* caption;
    const char* status;
    std::optional<bool> FakeMessengerView::*applied;  // null: nothing applied to the window
    // Expected value of the view field named by applied; unused when applied is null.
    bool applied_value;
};

// On top maps 0 and 2 to 1 (on), and 1 and 3 to 2 (off). Minimise target 1 becomes 2, which means
// the taskbar (view false), and 2 becomes 1, the tray (view true). The enter key flips between 0
// and 1.
TEST_F(WindowCommandsTest, DisplaySwitches) {
    const SwitchCase cases[] = {
        {"word wrap off", &Messenger::ToggleWordWrap, &Settings::word_wrap, 1, 2,
         MenuCommand::kWordWrap, "Word&Wrap is Off", "WordWrap is Off",
         &FakeMessengerView::word_wrap, false},
        {"word wrap on", &Messenger::ToggleWordWrap, &Settings::word_wrap, 2, 1,
         MenuCommand::kWordWrap, "Word&Wrap is On", "WordWrap is On", &FakeMessengerView::word_wrap,
         true},
        {"on top on", &Messenger::ToggleOnTop, &Settings::on_top, 2, 1, MenuCommand::kOnTop,
         "&On Top is On", "Quibbly Now On Top", &FakeMessengerView::on_top, true},
        {"on top from 0 counts as off", &Messenger::ToggleOnTop, &Settings::on_top, 0, 1,
         MenuCommand::kOnTop, "&On Top is On", "Quibbly Now On Top", &FakeMessengerView::on_top,
         true},
        {"on top off", &Messenger::ToggleOnTop, &Settings::on_top, 1, 2, MenuCommand::kOnTop,
         "&OnTop is Off", "Quibbly NOT On Top", &FakeMessengerView::on_top, false},
        {"on top from 3 goes off", &Messenger::ToggleOnTop, &Settings::on_top, 3, 2,
         MenuCommand::kOnTop, "&OnTop is Off", "Quibbly NOT On Top", &FakeMessengerView::on_top,
         false},
        {"to taskbar", &Messenger::ToggleMinimiseToTray, &Settings::minimise_target, 1, 2,
         MenuCommand::kMinimiseToTray, "Minimize to &Taskbar is ON", "Minimize to Taskbar is ON",
         &FakeMessengerView::minimise_to_tray, false},
        {"to tray", &Messenger::ToggleMinimiseToTray, &Settings::minimise_target, 2, 1,
         MenuCommand::kMinimiseToTray, "Minimize to &Tray is ON", "Minimize to ToolTray is ON",
         &FakeMessengerView::minimise_to_tray, true},
        {"enter makes line breaks", &Messenger::ToggleEnterKeyMode, &Settings::enter_key, 0, 1,
         std::nullopt, "Enter key to Send is OFF",
         "Use Enter key for linefeeds and Ctrl+Enter to Send", nullptr, false},
        {"enter sends", &Messenger::ToggleEnterKeyMode, &Settings::enter_key, 1, 0, std::nullopt,
         "Enter key to Send is ON", "Enter key to Send is ON", nullptr, false},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate view, state and Messenger for each case keeps switches from seeing each
        // other's changes. The fixture's core is not used here.
        FakeMessengerView fresh{&clock};
        MessengerState s;
        s.settings.*c.value = c.before;
        Messenger m(s, fresh, clock);
        (m.*c.command)();
        EXPECT_EQ(s.settings.*c.value, c.after);
        // The enter key switch has no main menu item, so its caption is read from the context
        // menu's entry instead.
        if (c.item) {
            EXPECT_EQ(fresh.captions[*c.item], c.caption);
        } else {
            EXPECT_EQ(fresh.context_captions[ContextCommand::kEnterKeySends], c.caption);
        }
        EXPECT_EQ(fresh.StatusText(), c.status);
        if (c.applied) {
            EXPECT_EQ(fresh.*c.applied, std::optional<bool>(c.applied_value));
        }
        // Every switch leaves the busy flag clear.
        EXPECT_FALSE(s.busy_flag);
    }
}

}  // namespace
