// The address book editor's operations over a real temporary folder, with a recording window.
#include "bookedit/book_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "fakes/fake_bookedit_view.h"
#include "fakes/fake_clock.h"
#include "fakes/temp_folder.h"

namespace {

const std::string kAl = "1.2.3.4        <Al>           ";
const std::string kBob = "10.0.0.2       <Bob>          ";
const std::string kHost = "friend.example.org            ";

// The editor member is declared last because it is built from the view, the clock and the folder
// path, so those must be constructed first.
class BookeditEditorTest : public ::testing::Test {
protected:
    // The list as a user would have built it, with `selected` picked.
    void Fill(const std::vector<std::string>& lines, std::optional<size_t> selected) {
        // Fill writes the lines as QuibblyA.cfg and loads them. The selection is set only after
        // Load, so it refers to the loaded rows.
        ASSERT_TRUE(files::Write(folder_ / "QuibblyA.cfg", Book(lines)));
        editor_.Load();
        view_.selection = selected;
    }

    // Every line gets a CR LF, the last one included.
    static std::string Book(const std::vector<std::string>& lines) {
        std::string data;
        for (const std::string& line : lines) data += line + "\r\n";
        return data;
    }

    TempFolder folder_;
    FakeBookEditView view_;
    FakeClock clock_;
    BookEditor editor_{view_, clock_, folder_.path()};
};

TEST_F(BookeditEditorTest, StartUpPutsTheWindowOnTopAndReadsTheColours) {
    // With no settings file, StartUp puts the window on top, uses the default list colours and
    // never sleeps.
    editor_.StartUp({});
    EXPECT_EQ(view_.on_top, std::vector<bool>{true});
    EXPECT_EQ(view_.list_colours, (ListColours{14547707, 0}));
    EXPECT_TRUE(clock_.sleeps.empty());

    std::string settings;
    for (int line = 1; line <= 38; ++line)
        settings += line == 14 ? "255\r\n" : line == 35 ? "65280\r\n" : "0\r\n";
    ASSERT_TRUE(files::Write(folder_ / "QuibblyD4.cfg", settings));
    editor_.StartUp({});
    EXPECT_EQ(view_.list_colours, (ListColours{255, 65280}));
    EXPECT_EQ(clock_.sleeps, std::vector<uint32_t>{1000});
}

// The command tail is case-sensitive: "/l" leaves the list empty, and only "/L" loads the book.
TEST_F(BookeditEditorTest, OnlyAnUpperCaseLLoadsAtStart) {
    ASSERT_TRUE(files::Write(folder_ / "QuibblyA.cfg", Book({kAl})));
    editor_.StartUp({"/l"});
    EXPECT_TRUE(view_.lines.empty());
    editor_.StartUp({"/L"});
    EXPECT_EQ(view_.lines, std::vector<std::string>{kAl});
}

TEST_F(BookeditEditorTest, AddChecksTheBoxes) {
    struct Case {
        const char* name;
        std::string host;
        std::vector<std::string> quads;
        std::string nickname;
        std::vector<std::string> lines;
        const char* status;
    };
    const Case cases[] = {
        {"host name", "  friend.example.org ", {}, "", {kHost}, "FQDN entry successful!"},
        {"address", "", {"1", "2", "3", "4"}, "Al", {kAl}, "IP/Nick entry successful!"},
        {"254 accepted", "", {"254", "2", "3", "4"}, "Al", {"254.2.3.4      <Al>           "},
         "IP/Nick entry successful!"},
        {"255 refused", "", {"1", "2", "3", "255"}, "Al", {}, "ERROR: Data Missing or Over Range!"},
        {"999 refused", "", {"999", "2", "3", "4"}, "Al", {}, "ERROR: Data Missing or Over Range!"},
        {"a quad missing", "", {"1", "2", "", "4"}, "Al", {}, "ERROR: Data Missing or Over Range!"},
        {"no nickname", "", {"1", "2", "3", "4"}, "", {}, "ERROR: Data Missing or Over Range!"},
        {"host and quad", "h.example", {"1"}, "", {}, "ERROR: Data Missing or Over Range!"},
        {"host and nickname", "h.example", {}, "Al", {}, "ERROR: Data Missing or Over Range!"},
        {"six empty boxes", "", {}, "", {}, "ERROR: Data Missing or Over Range!"},
    };
    // Each case gets a fresh editor. A host name is trimmed and must stand alone. An address needs
    // four quads from 0 to 254 and a nickname. Any other mix adds nothing and shows the range
    // error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBookEditView view;
        BookEditor editor(view, clock_, folder_.path());
        view.Type(c.host, c.quads, c.nickname);
        editor.Add();
        EXPECT_EQ(editor.lines(), c.lines);
        EXPECT_EQ(view.Status(), c.status);
    }
}

// Host names are not checked for duplicates. Each Add inserts at the top, clears the host box and
// leaves nothing selected.
TEST_F(BookeditEditorTest, HostNamesGoToTheTopUnselectedEvenTwice) {
    Fill({kAl}, 0);
    for (int i = 0; i < 2; ++i) {
        view_.Type("friend.example.org", {}, "");
        editor_.Add();
        EXPECT_EQ(view_.boxes[EditorBox::kHostName], "");
        EXPECT_EQ(view_.selection, std::nullopt);
    }
    EXPECT_EQ(view_.lines, (std::vector<std::string>{kHost, kHost, kAl}));
}

TEST_F(BookeditEditorTest, AddReplacesAnEqualLineInPlaceOrInsertsAtTheTop) {
    const std::string al_upper = "1.2.3.4        <AL>           ";
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        size_t selected;
    };
    const Case cases[] = {
        {"new entry at the top", {kBob, kHost}, {kAl, kBob, kHost}, 0},
        {"equal line in the middle takes the new case", {kBob, al_upper, kHost},
         {kBob, kAl, kHost}, 1},
        {"equal first line is found too", {al_upper, kBob}, {kAl, kBob}, 0},
        {"equal last line", {kBob, kHost, al_upper}, {kBob, kHost, kAl}, 2},
    };
    // An address line that equals an existing one apart from letter case replaces that row where
    // it stands and selects it. Otherwise the new line goes to row 0. In both cases the quad and
    // nickname boxes are emptied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.before, std::nullopt);
        view_.Type("", {"1", "2", "3", "4"}, "Al");
        editor_.Add();
        EXPECT_EQ(view_.lines, c.after);
        EXPECT_EQ(view_.selection, c.selected);
        for (EditorBox box : {EditorBox::kQuad1, EditorBox::kQuad4, EditorBox::kNickname})
            EXPECT_EQ(view_.boxes[box], "");
    }
}

// Edit splits the selected address line back into the quad and nickname boxes. Modify then writes
// the changed boxes over that same row and keeps it selected.
TEST_F(BookeditEditorTest, EditFillsTheBoxesAndModifyReplacesThatLine) {
    Fill({kBob, kAl, kHost}, 1);
    editor_.Edit();
    EXPECT_EQ(view_.boxes[EditorBox::kQuad1], "1");
    EXPECT_EQ(view_.boxes[EditorBox::kQuad2], "2");
    EXPECT_EQ(view_.boxes[EditorBox::kQuad3], "3");
    EXPECT_EQ(view_.boxes[EditorBox::kQuad4], "4");
    EXPECT_EQ(view_.boxes[EditorBox::kNickname], "Al");
    EXPECT_EQ(view_.Status(), "Edit the IP/Nic above then Alt+M to keep the modifications.");

    view_.boxes[EditorBox::kQuad4] = "5";
    view_.boxes[EditorBox::kNickname] = "Alice";
    editor_.Modify();
    EXPECT_EQ(view_.lines,
              (std::vector<std::string>{kBob, "1.2.3.5        <Alice>        ", kHost}));
    EXPECT_EQ(view_.selection, 1u);

    view_.selection = 2;
    editor_.Edit();
    // A host-name row goes into the host box whole, trailing padding included.
    EXPECT_EQ(view_.boxes[EditorBox::kHostName], kHost);
}

TEST_F(BookeditEditorTest, ModifyWithoutAValidEditActsAsAdd) {
    struct Case {
        const char* name;
        std::function<void(BookEditor&, FakeBookEditView&)> between;
    };
    const Case cases[] = {
        {"no edit at all", [](BookEditor&, FakeBookEditView&) {}},
        {"a delete after the edit",
         [](BookEditor& editor, FakeBookEditView& view) {
             editor.Edit();
             view.selection = 0;
             editor.Delete();
         }},
        {"a move after the edit",
         [](BookEditor& editor, FakeBookEditView&) {
             editor.Edit();
             editor.MoveDown();
         }},
    };
    // Modify replaces a row only straight after an Edit. With no Edit, or after a Delete or a
    // move, it inserts at the top like Add, so the list grows by one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill({kBob, kHost, kHost}, 1);
        c.between(editor_, view_);
        const size_t count = view_.lines.size();
        view_.Type("", {"1", "2", "3", "4"}, "Al");
        editor_.Modify();
        ASSERT_EQ(view_.lines.size(), count + 1);
        EXPECT_EQ(view_.lines.front(), kAl);
    }
}

TEST_F(BookeditEditorTest, MovesGoRoundAtBothEnds) {
    struct Case {
        const char* name;
        bool down;
        std::vector<std::string> before;
        size_t from;
        std::vector<std::string> after;
        size_t to;
        const char* status;
    };
    const Case cases[] = {
        {"down in the middle", true, {"a", "b", "c"}, 1, {"a", "c", "b"}, 2,
         "IP Moved Down Successful!"},
        {"down from the last line to the top", true, {"a", "b", "c"}, 2, {"c", "a", "b"}, 0,
         "IP Moved Down Successful!"},
        {"up in the middle", false, {"a", "b", "c"}, 1, {"b", "a", "c"}, 0,
         "IP Moved Up Successful!"},
        {"up from the first line to the bottom", false, {"a", "b", "c"}, 0, {"b", "c", "a"}, 2,
         "IP Moved Up Successful!"},
        {"one line down stays", true, {"a"}, 0, {"a"}, 0, "IP Moved Down Successful!"},
        {"one line up stays", false, {"a"}, 0, {"a"}, 0, "IP Moved Up Successful!"},
    };
    // Moves wrap at both ends: down from the last row puts it on top, and up from the first row
    // puts it at the bottom. A single line stays put but still reports success.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.before, c.from);
        c.down ? editor_.MoveDown() : editor_.MoveUp();
        EXPECT_EQ(view_.lines, c.after);
        EXPECT_EQ(view_.selection, c.to);
        EXPECT_EQ(view_.Status(), c.status);
    }
}

// With an empty list, each operation reports its own message and Save writes no file. With lines
// but no selection, a move or a Delete still has nothing to act on.
TEST_F(BookeditEditorTest, NothingSelectedOrNoLinesIsReported) {
    editor_.Edit();
    EXPECT_EQ(view_.Status(), "Nothing to Edit!");
    editor_.Delete();
    EXPECT_EQ(view_.Status(), "Nothing to Delete!");
    editor_.MoveDown();
    EXPECT_EQ(view_.Status(), "Nothing to Move!");
    editor_.Save();
    EXPECT_EQ(view_.Status(), "Nothing to Save!");
    editor_.Sort();
    EXPECT_EQ(view_.Status(), "Nothing to Sort");
    EXPECT_FALSE(files::IsFile(folder_ / "QuibblyA.cfg"));

    Fill({"a", "b"}, std::nullopt);
    editor_.MoveUp();
    EXPECT_EQ(view_.Status(), "Nothing to Move!");
    editor_.Delete();
    EXPECT_EQ(view_.Status(), "Nothing to Delete!");
}

// After a Delete, the row that slides into the deleted one's place is selected. Deleting the last
// row leaves nothing selected.
TEST_F(BookeditEditorTest, DeleteSelectsTheNextLineAndNothingAfterTheLast) {
    Fill({"a", "b", "c"}, 1);
    editor_.Delete();
    EXPECT_EQ(view_.lines, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(view_.selection, 1u);
    editor_.Delete();
    EXPECT_EQ(view_.lines, std::vector<std::string>{"a"});
    EXPECT_EQ(view_.selection, std::nullopt);
    EXPECT_EQ(view_.Status(), "IP Delete Successful!");
}

// Save copies the old file to a backup named after the clock's time, then writes each line with CR
// LF, so the unterminated last line gains one.
TEST_F(BookeditEditorTest, SaveKeepsABackupNamedByTheTime) {
    const std::string before = Book({kBob}) + "no CR LF at the end";
    ASSERT_TRUE(files::Write(folder_ / "QuibblyA.cfg", before));
    editor_.Load();
    view_.Type("", {"1", "2", "3", "4"}, "Al");
    editor_.Add();
    editor_.Save();
    EXPECT_EQ(files::Read(folder_ / "QuibblyA.cfg"),
              kAl + "\r\n" + kBob + "\r\nno CR LF at the end\r\n");
    // The fake clock's time text is 14:05:09.
    EXPECT_EQ(files::Read(folder_ / "QUIBBLYA_140509.BAK"), before);
    EXPECT_EQ(view_.Status(), "QuibblyA.CFG Saved!");

    // A second save in the same second replaces that backup.
    editor_.Save();
    // The second backup holds the file as the first save wrote it, not the original.
    EXPECT_EQ(files::Read(folder_ / "QUIBBLYA_140509.BAK"),
              kAl + "\r\n" + kBob + "\r\nno CR LF at the end\r\n");
}

// With no book file there is nothing to back up, so Save only creates QuibblyA.cfg.
TEST_F(BookeditEditorTest, SaveCreatesAMissingBookWithoutABackup) {
    view_.Type("", {"1", "2", "3", "4"}, "Al");
    editor_.Add();
    editor_.Save();
    EXPECT_EQ(files::Read(folder_ / "QuibblyA.cfg"), kAl + "\r\n");
    EXPECT_FALSE(files::IsFile(folder_ / "QUIBBLYA_140509.BAK"));
    EXPECT_EQ(view_.Status(), "QuibblyA.CFG Saved!");
}

// Sort first saves the list in its current order, with no backup, then reloads it sorted with the
// empty line first.
TEST_F(BookeditEditorTest, SortWritesTheListOrderAndReloadsSorted) {
    Fill({"charlie", "", "Alpha", "bravo"}, std::nullopt);
    editor_.Sort();
    EXPECT_EQ(files::Read(folder_ / "QuibblyA.cfg"), Book({"charlie", "", "Alpha", "bravo"}));
    EXPECT_EQ(view_.lines, (std::vector<std::string>{"", "Alpha", "bravo", "charlie"}));
    EXPECT_TRUE(editor_.sorted());
    EXPECT_FALSE(files::IsFile(folder_ / "QUIBBLYA_140509.BAK"));

    // Add still puts an entry at the top; the next Load sorts it in.
    view_.Type("", {"1", "2", "3", "4"}, "Al");
    editor_.Add();
    EXPECT_EQ(view_.lines.front(), kAl);
    editor_.Save();
    // Once sorted, Load sorts what it reads, which places the new address line right after the
    // empty line.
    editor_.Load();
    EXPECT_EQ(view_.lines, (std::vector<std::string>{"", kAl, "Alpha", "bravo", "charlie"}));
}

// A missing book is reported in a message box captioned BOOKEDIT, and the list already built is
// kept.
TEST_F(BookeditEditorTest, LoadWithoutABookKeepsTheList) {
    view_.Type("", {"1", "2", "3", "4"}, "Al");
    editor_.Add();
    editor_.Load();
    EXPECT_EQ(view_.reports,
              (std::vector<FakeBookEditView::Box>{{"QuibblyA.CFG not found", "BOOKEDIT"}}));
    EXPECT_EQ(view_.lines, std::vector<std::string>{kAl});
}

// Clear empties the list, every box and the status, reformats once and focuses the host box. The
// file on disk is left untouched.
TEST_F(BookeditEditorTest, ClearEmptiesEverythingButTheFile) {
    Fill({"a"}, 0);
    view_.Type("h", {"1", "2", "3", "4"}, "n");
    editor_.Clear();
    EXPECT_TRUE(view_.lines.empty());
    for (const auto& [box, text] : view_.boxes) EXPECT_EQ(text, "");
    EXPECT_EQ(view_.Status(), "");
    EXPECT_EQ(view_.reformats, 1);
    EXPECT_EQ(view_.focus, "host name");
    EXPECT_EQ(files::Read(folder_ / "QuibblyA.cfg"), Book({"a"}));
}

TEST_F(BookeditEditorTest, TopTogglesAndHelpShowsItsText) {
    // The editor starts on top, so the first toggle turns it off. Each toggle returns focus to the
    // list.
    editor_.TopToggle();
    EXPECT_EQ(view_.Status(), "Editor NOT On Top");
    editor_.TopToggle();
    EXPECT_EQ(view_.Status(), "Editor Now On Top");
    EXPECT_EQ(view_.on_top, (std::vector<bool>{false, true}));
    EXPECT_EQ(view_.focus, "list");

    editor_.Help();
    ASSERT_EQ(view_.reports.size(), 1u);
    EXPECT_EQ(view_.reports[0].caption, "Quibbly address file Editor (QuibblyA.cfg)");
    const std::vector<std::string> lines = {
        "BOOKEDIT will modify or create a Quibbly address file. BOOKEDIT can also",
        "run as a stand alone editor. BOOKEDITs window height is adjustable.",
        "Cursor (mouseover) popup Tips are available over each control.",
        "",
        "To Create a new QuibblyA.cfg file begin typing addresses",
        "(IP/NICS or FQDN) in the proper edit boxes at the bottom.",
        "",
        "To Add an address,  click the Add button.",
        "To Delete an entry, click the Del button.",
        "",
        "To EDIT an existing QuibblyA.cfg file first click the Load button.",
        "Save your work. Save also creates a .BAK of your original .CFG",
        "",
        "HotKeys:",
        "Alt+K  Del Line",
        "Alt+S  Sort File",
        "Alt+E  Edit Line (then Alt+M)",
        "Alt+M  Modify Entry (after Alt+E)",
        "Alt+T  Top (ON/OFF)",
        "Alt+F  Format (fix smears).",
        "Alt+D  Move line Down",
        "Alt+U  Move line Up",
        "Command tail: /L to preload file",
    };
    std::string expected;
    // Lines are joined with CR LF between them and no trailing break.
    for (const std::string& line : lines) expected += (expected.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(view_.reports[0].text, expected);
}

TEST_F(BookeditEditorTest, ExitAsksAndStartsTheMessengerWhenItIsThere) {
    // With no answer queued, the question is not taken as Yes, so the editor does not end.
    editor_.Exit();
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_EQ(view_.questions[0].caption, "Quibbly Exit");
    EXPECT_EQ(view_.questions[0].text,
              "Thanks for trying BOOKEDIT.EXE\r\n\r\nClick Yes to Exit or No if you\r\n"
              "forgot to Save your work!");
    EXPECT_EQ(view_.ended, 0);

    view_.answers = {true};
    editor_.Exit();
    EXPECT_TRUE(view_.started.empty());
    EXPECT_EQ(view_.ended, 1);

    // Only when QUIBBLY.EXE exists does a confirmed Exit start it, after a 500 ms sleep.
    ASSERT_TRUE(files::Write(folder_ / "QUIBBLY.EXE", "MZ"));
    view_.answers = {true};
    editor_.Exit();
    EXPECT_EQ(view_.started, std::vector<std::string>{folder_ / "QUIBBLY.EXE"});
    EXPECT_EQ(clock_.sleeps, std::vector<uint32_t>{500});
    EXPECT_EQ(view_.ended, 2);
}

TEST_F(BookeditEditorTest, HotkeysAreLowerCaseAndRunAfterTheOperationUnderWay) {
    Fill({"a", "b", "c"}, 0);
    // Hotkeys match lower-case letters only, so 'D' returns false and moves nothing.
    EXPECT_FALSE(editor_.AltKey('D'));
    EXPECT_EQ(view_.lines, (std::vector<std::string>{"a", "b", "c"}));

    // The same hotkey pressed again while the move lets messages through: the second move runs
    // once the first has ended, on the line where the first left it, and is not lost.
    int nested = 0;
    // The hook runs while the first move lets messages through. The counter makes it request the
    // second move only once.
    view_.on_pump = [&] {
        if (nested++ == 0) editor_.AltKey('d');
    };
    EXPECT_TRUE(editor_.AltKey('d'));
    view_.on_pump = nullptr;
    // The first move takes "a" from row 0 to row 1 (b, a, c). The queued second move then takes it
    // from row 1 to row 2 (b, c, a).
    EXPECT_EQ(view_.lines, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(view_.selection, 2u);
}

TEST_F(BookeditEditorTest, OperationsArrivingMidwayRunInTheirOrderAfterIt) {
    Fill({"b", "a"}, 0);
    // While the top toggle lets messages through, a Sort and a second toggle arrive.
    int pumps = 0;
    // Requests made inside the pump wait and run in order after the first toggle, which turned the
    // window off. Sort runs, then the second toggle puts the window back on top.
    view_.on_pump = [&] {
        if (pumps++ == 0) {
            editor_.Sort();
            editor_.TopToggle();
        }
    };
    editor_.TopToggle();
    view_.on_pump = nullptr;
    EXPECT_TRUE(editor_.on_top());  // toggled twice
    EXPECT_TRUE(editor_.sorted());
    EXPECT_EQ(view_.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(view_.Status(), "Editor Now On Top");
}

}  // namespace
