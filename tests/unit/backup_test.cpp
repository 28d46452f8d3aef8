// The messenger's backups: the stamp, the five copies and the roll-over of the screen file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/files.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_messenger_view.h"
#include "fakes/temp_folder.h"
#include "messenger/messenger.h"

namespace {

// BackupStamp joins date and time with "_at_" and turns slashes, colons and spaces into hyphens.
// Dots in the date stay as they are.
TEST(BackupTest, Stamp) {
    struct Case {
        const char* name;
        const char* date;
        const char* time;
        const char* stamp;
    };
    const Case cases[] = {
        {"united states", "12/11/2012", "7:05:31 PM", "12-11-2012_at_7-05-31-PM"},
        {"dotted date keeps its dots", "11.12.2012", "19:05:31", "11.12.2012_at_19-05-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupStamp(c.date, c.time), c.stamp);
    }
}

TEST(BackupTest, BackupAllCopiesWhatExists) {
    TempFolder dir;
    FakeClock clock;
    FakeMessengerView view{&clock};
    MessengerState state;
    state.program_folder = dir.path();
    state.current_folder = dir.path();
    // Two entries are in the book and the second is selected, so the saved book is expected with
    // that entry first.
    state.address_book.Assign({"127.0.0.2      <Bo>", "127.0.0.1      <Ann>"});
    state.address_book.Select(1);
    // The program file is copied into QB_BACKUPS with an upper-case name and an .OLD extension,
    // and its content is compared byte for byte.
    ASSERT_TRUE(files::Write(dir / "quibbly.exe", "MZ program"));
    ASSERT_TRUE(files::Write(dir / "SCREEN.TXT", "old chat\r\n"));
    Messenger core(state, view, clock);

    core.BackupAll();

    // The book is saved first, the selected entry on top; no buttons file: no copy of it.
    const std::string book = "127.0.0.1      <Ann>\r\n127.0.0.2      <Bo>\r\n";
    // The stamp comes from the fake clock's date and time texts, run through the same rule that
    // BackupStamp shows.
    const std::string stamp = "12-13-2026_at_14-05-09";
    const std::string backups = dir / "QB_BACKUPS/";
    EXPECT_EQ(files::Read(backups + "QUIBBLY-EXE_" + stamp + ".OLD"), "MZ program");
    EXPECT_EQ(files::Read(backups + "QUIBBLYA_" + stamp + ".BAK"), book);
    // The test never writes QuibblyD4.cfg itself, so BackupAll must have saved the settings before
    // copying them.
    EXPECT_EQ(files::Read(backups + "QUIBBLYD4_" + stamp + ".BAK"),
              files::Read(dir / "QuibblyD4.cfg"));
    EXPECT_FALSE(files::IsFile(backups + "QUIBBLYB_" + stamp + ".BAK"));
    // Besides the stamped copies, the book also goes to QUIBBLYA.BU, and the old screen text moves
    // to SCREEN_DB.TXT in the program folder.
    EXPECT_EQ(files::Read(dir / "QUIBBLYA.BU"), book);
    EXPECT_EQ(files::Read(dir / "SCREEN_DB.TXT"), "old chat\r\n");
    EXPECT_EQ(view.StatusText(), "Backups completed!");
    EXPECT_FALSE(state.busy_flag);
}

}  // namespace
