// "&Save as" and "&Open File": the chat window to and from a file the user picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "common/files.h"
#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"

namespace {

// Each test gets a fresh core, built through MakeCore on the MessengerCoreTest base. The fake view
// supplies the file-dialog choices and records status and events.
class ChatFilesTest : public MessengerCoreTest {
  protected:
    ChatFilesTest() {
        MakeCore();
    }
};

// The file already holds a longer text, so an exact match shows the save replaces the whole file
// rather than leaving the old tail behind.
TEST_F(ChatFilesTest, SaveAsWritesTheChatUnchangedAndShowsThePath) {
    ASSERT_TRUE(files::Write(dir / "c_dialog.txt", "old text that is longer"));
    view.chat = "  hello\r\nthere \t";
    view.save_as_choice = dir / "c_dialog.txt";
    core->SaveChatAs();
    EXPECT_EQ(view.events().front(), "save dialog in " + dir.path());
    EXPECT_EQ(files::Read(dir / "c_dialog.txt"), "  hello\r\nthere \t");
    // Every colon of the path is shown as a semicolon (under Windows the drive's too).
    auto shown = [](std::string path) {
        std::replace(path.begin(), path.end(), ':', ';');
        return path;
    };
    // The status shows the saved path with every ':' turned into ';'. The "talk:1.txt" case checks
    // this on the file name itself.
    EXPECT_EQ(view.StatusText(), shown(dir / "c_dialog.txt"));
    view.save_as_choice = dir / "talk:1.txt";
    core->SaveChatAs();
    EXPECT_EQ(view.StatusText(), shown(dir / "talk:1.txt"));
    EXPECT_NE(view.StatusText().find("talk;1.txt"), std::string::npos);

    // With no choice set, the fake view acts as a cancelled dialog, and the busy flag must still
    // be released afterwards.
    view.save_as_choice.reset();
    core->SaveChatAs();
    EXPECT_EQ(view.StatusText(), "Save File Canceled");
    EXPECT_FALSE(state.busy_flag);
}

// Opening a file always replaces the chat. An unreadable file empties the chat and is still
// reported as "Opened", with only the part of the path after the last backslash. Cancelling leaves
// the chat as it was.
TEST_F(ChatFilesTest, OpenFileReplacesTheChat) {
    ASSERT_TRUE(files::Write(dir / "notes.txt", "line one\r\nline two\r\n"));
    struct Case {
        const char* name;
        std::optional<std::string> choice;
        const char* chat;
        std::string status;
    };
    const Case cases[] = {
        {"a file", dir / "notes.txt", "line one\r\nline two\r\n", "Opened notes.txt"},
        {"a file that cannot be read", dir.path() + "sub\\missing.txt", "", "Opened missing.txt"},
        {"cancelled", std::nullopt, "before", "Open File Canceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chat is reset to "before" in each case, so the cancelled case can prove nothing was
        // touched.
        view.chat = "before";
        view.open_choice = c.choice;
        core->OpenFileIntoChat();
        EXPECT_EQ(view.chat, c.chat);
        EXPECT_EQ(view.StatusText(), c.status);
        EXPECT_FALSE(state.busy_flag);
    }
}

}  // namespace
