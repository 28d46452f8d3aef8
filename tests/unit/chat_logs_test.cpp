// The messenger's chat logs: the screen file and its roll-over, per-user logs, Save Chat, Show
// chat log, Auto Record, the user-logs switch and Buffer1, over a temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/files.h"
#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"

namespace {

// The fake clock's local time, as its date and time texts give it.
constexpr char kStamp[] = "12/13/2026 14:05:09";

// The folder and auto_record are set before MakeCore, so the core starts out recording into the
// temporary folder.
class ChatLogsTest : public MessengerCoreTest {
  protected:
    ChatLogsTest() {
        state.current_folder = dir.path();
        state.settings.auto_record = 1;
        MakeCore();
    }

    // "<missing>" makes an absent file fail any comparison with expected text and shows plainly in
    // the failure.
    std::string FileText(const std::string& name) const {
        return files::Read(dir / name).value_or("<missing>");
    }
};

// Each recorded line is the stamp, the text and CRLF, with a second CRLF when skip_a_line is set.
// The per-user log is named after the selected entry's nickname: "/", ":" and "?" become spaces,
// and the device name "con" gets a leading "_". With user logs off, no per-user log is written.
TEST_F(ChatLogsTest, RecordLinesGoToScreenFileAndNicknameLog) {
    struct Case {
        const char* name;
        const char* entry;
        bool user_logs;
        bool skip_a_line;
        const char* log_file;  // nullptr: no per-user log
    };
    const Case cases[] = {
        {"plain nickname", "127.0.0.1      <Ann>", true, false, "Ann.TXT"},
        {"unsafe characters", "127.0.0.1      <a/b:c?>", true, false, "a b c .TXT"},
        {"a device's name", "127.0.0.1      <con>", true, false, "_con.TXT"},
        {"skip a line", "127.0.0.1      <Bo>", true, true, "Bo.TXT"},
        {"user logs off", "127.0.0.1      <Cy>", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SCREEN.TXT is appended to, so it is removed before each case to leave just the one
        // expected line.
        files::Remove(dir / "SCREEN.TXT");
        state.address_book.Assign({c.entry});
        state.address_book.SelectFirst();
        state.user_logs = c.user_logs;
        state.skip_a_line = c.skip_a_line;
        core->AutoRecordLine(" <Ann> see you at eight");
        const std::string line =
            std::string(kStamp) + " <Ann> see you at eight\r\n" + (c.skip_a_line ? "\r\n" : "");
        EXPECT_EQ(FileText("SCREEN.TXT"), line);
        if (c.log_file) {
            EXPECT_EQ(FileText(c.log_file), line);
        }
    }
    EXPECT_FALSE(files::IsFile(dir / "Cy.TXT"));
}

TEST_F(ChatLogsTest, ReceivedMessagesAreRecordedByDefault) {
    // Without a recorder of its own the core records through AutoRecordLine.
    state.user_logs = false;
    // The first character of the recorded text is replaced by the space after the stamp: "xhello"
    // is written as the stamp, a space, then "hello".
    core->AutoRecordLine("xhello");
    EXPECT_EQ(FileText("SCREEN.TXT"), std::string(kStamp) + " hello\r\n");
}

// Each save appends a "Recorded on" header, the chat with only trailing spaces and tabs cut, and a
// blank line. Leading line breaks and leading whitespace stay. SaveWithClear saves the same way
// and then empties the chat.
TEST_F(ChatLogsTest, SaveChatTrimsOnlySpacesAndTabs) {
    view.chat = "\r\n\r\n \tfirst\r\nlast  \t";
    core->SaveChat();
    view.chat = "second";
    core->SaveWithClear();
    EXPECT_EQ(FileText("SCREEN.TXT"),
              "Recorded on 12/13/2026 at 14:05:09\r\n"
              "\r\n\r\n \tfirst\r\nlast\r\n\r\n"
              "Recorded on 12/13/2026 at 14:05:09\r\n"
              "second\r\n\r\n");
    EXPECT_EQ(view.chat, "");
    EXPECT_EQ(view.StatusText(), "Chat dialog saved/appended to SCREEN.TXT");
    EXPECT_FALSE(state.busy_flag);
}

TEST_F(ChatLogsTest, ShowChatLogInsertsFileOrSaysThereIsNone) {
    // With no SCREEN.TXT in the folder, a message box says there is nothing to show.
    core->ShowChatLog();
    EXPECT_EQ(view.messages,
              std::vector<std::string>{
                  "There is nothing to show.\r\nYou have not saved any\r\nchat dialog yet!"});

    // Once the file exists, its text is appended after the chat text and the chat scrolls to the
    // end.
    ASSERT_TRUE(files::Write(dir / "SCREEN.TXT", "logged\r\n"));
    view.chat = "before ";
    core->ShowChatLog();
    EXPECT_EQ(view.chat, "before logged\r\n");
    EXPECT_EQ(view.events().back(), "chat scrolled to end");
    EXPECT_FALSE(state.busy_flag);
}

// The first roll-over finds no SCREEN.TXT, so no SCREEN_DB.TXT copy is made. The second copies the
// whole current file to SCREEN_DB.TXT and restarts SCREEN.TXT with the header alone.
TEST_F(ChatLogsTest, StartNewScreenFileRollsOver) {
    core->StartNewScreenFile();
    const std::string start = "New SCREEN File Started on 12/13/2026 at 14:05:09\r\n\r\n";
    EXPECT_EQ(FileText("SCREEN.TXT"), start);
    EXPECT_FALSE(files::IsFile(dir / "SCREEN_DB.TXT"));

    ASSERT_TRUE(files::Append(dir / "SCREEN.TXT", "more\r\n"));
    core->StartNewScreenFile();
    EXPECT_EQ(FileText("SCREEN_DB.TXT"), start + "more\r\n");
    EXPECT_EQ(FileText("SCREEN.TXT"), start);
}

TEST_F(ChatLogsTest, SwitchesShowCaptionAndStatus) {
    // The setting flips between 1 for on and 2 for off, starting from the fixture's 1.
    core->ToggleAutoRecord();
    EXPECT_EQ(state.settings.auto_record, 2);
    EXPECT_EQ(view.captions[MenuCommand::kAutoRecord], "&Auto Record is Off");
    EXPECT_EQ(view.StatusText(), "Auto Record is Off");
    core->ToggleAutoRecord();
    EXPECT_EQ(view.captions[MenuCommand::kAutoRecord], "&Auto Record is ON");
    EXPECT_EQ(view.StatusText(), "Auto Record is On");

    core->ToggleUserLogs();
    EXPECT_EQ(view.StatusText(), "User Logs are OFF");
    core->ToggleUserLogs();
    EXPECT_EQ(view.StatusText(), "User Logs are ON");
    EXPECT_FALSE(state.busy_flag);
}

// The steps share one core and run in order, so each step starts from the buffer the step before
// left behind.
TEST_F(ChatLogsTest, Buffer1) {
    struct Step {
        const char* name;
        const char* send_before;
        const char* buffer_after;
        const char* send_after;
        const char* status;  // the status shown, or "" for none
    };
    const Step steps[] = {
        {"empty does nothing", "", "", "", ""},
        {"saves", "hello", "hello", "hello", "Saved to Buffer1 - type /CLEAR to clear Buffer1"},
        {"same text again changes nothing", "hello", "hello", "hello", ""},
        {"empty window shows it", "", "hello", "hello", "Buffer1 Displayed"},
        {"clear in lower case", "/clear", "", "", "Buffer1 Cleared"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The statuses are cleared so that a step showing no status reads as "".
        view.book.statuses.clear();
        view.send_text = s.send_before;
        core->UseBuffer1();
        EXPECT_EQ(state.buffer1, s.buffer_after);
        EXPECT_EQ(view.send_text, s.send_after);
        EXPECT_EQ(view.StatusText(), s.status);
    }
}

}  // namespace
