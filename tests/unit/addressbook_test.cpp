// The address book: entry rules, the book file, and every operation over a real temporary folder.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/address_book_file.h"
#include "addressbook/address_book_operations.h"
#include "addressbook/address_entry.h"
#include "addressbook/host_resolver.h"
#include "common/files.h"
#include "fakes/fake_address_book_view.h"
#include "fakes/fake_host_resolver.h"
#include "fakes/temp_folder.h"

namespace {

using Entries = std::vector<std::string>;

// A clock whose pauses land in the view's event list, so a test sees what was on screen
// during a pause.
class PauseLoggingClock final : public Clock {
public:
    // Only a reference to the view is kept, so the view must outlive the clock; the fixture
    // declares view before clock.
    explicit PauseLoggingClock(FakeAddressBookView& view) : view_(view) {}
    // Time never moves and dates and times are empty: only pauses are observable through this
    // clock.
    uint64_t NowMs() override { return 0; }
    LocalTime Now() override { return {}; }
    std::string DateText(const LocalTime&) override { return {}; }
    std::string TimeText(const LocalTime&) override { return {}; }
    // For example, SleepMs(1500) adds "pause 1500" between whatever the view recorded before and
    // after it.
    void SleepMs(uint32_t ms) override { view_.events.push_back("pause " + std::to_string(ms)); }

private:
    FakeAddressBookView& view_;
};

// Each test gets a fresh temporary folder, book and view, and ops is wired to all of them and to
// the busy flag.
class AddressBookTest : public ::testing::Test {
protected:
    // The view records, for each call made on it, whether the busy flag was set at that moment;
    // BusyThroughout reads that record.
    AddressBookTest() { view.watched_busy_flag = &busy; }
    // Checked after every test, so a test fails if the view's unexpected_questions count is
    // non-zero, even when all its own expectations pass.
    void TearDown() override { EXPECT_EQ(view.unexpected_questions, 0); }

    // Assign comes before Select, so the index refers to the new list; nullopt leaves nothing
    // selected.
    void Fill(const Entries& entries, std::optional<size_t> selected) {
        book.Assign(entries);
        book.Select(selected);
    }
    // The book file as it lies in the temporary folder, which is where ops reads and writes it.
    std::optional<std::string> BookFile() const { return files::Read(dir / "QuibblyA.cfg"); }
    // Records of {true, true} give true, while {true, false} and an empty record give false, so an
    // operation that never touched the view fails it.
    bool BusyThroughout() const {
        for (const bool b : view.busy_during_calls) {
            if (!b) return false;
        }
        return !view.busy_during_calls.empty();
    }

    // Members are built in this order: view before clock, and dir, book, view, clock and busy
    // before ops, which holds references to them.
    TempFolder dir;
    AddressBook book;
    FakeAddressBookView view;
    PauseLoggingClock clock{view};
    bool busy = false;
    AddressBookOperations ops{book, view, clock, dir.path(), busy};
};

// Entries used throughout: exactly as the messenger writes them.
constexpr char kLocal[] = "127.0.0.1      <localhost>";
// The messenger's layout: the address padded to 15 columns, then the bracketed name padded to 15,
// 30 characters in all.
constexpr char kTester[] = "203.0.113.5    <Tester>       ";
constexpr char kHost20[] = "peer-20.example.test          ";  // 20 characters + 10 spaces

TEST_F(AddressBookTest, EntryRules) {
    FakeHostResolver resolver;
    // Any name not listed here resolves to nothing.
    resolver.known = {{"peer-20.example.test", "198.51.100.7"}, {"127.0.0.1", "127.0.0.1"}};
    struct Case {
        const char* name;
        std::string entry;
        EntryKind kind;
        const char* address_field;
        const char* name_field;
        const char* destination;
        const char* nickname;
    } cases[] = {
        {"default entry", kLocal, EntryKind::kAddress, "127.0.0.1      ", "<localhost>",
         "127.0.0.1", "localhost"},
        {"full address entry", kTester, EntryKind::kAddress, "203.0.113.5    ",
         "<Tester>       ", "203.0.113.5", "Tester"},
        {"tab in the address field is trimmed", "10.1.2.3\t       <Tab>", EntryKind::kAddress,
         "10.1.2.3\t      ", " <Tab>", "10.1.2.3", "Tab"},
        {"host name filled to 30", kHost20, EntryKind::kHost, "peer-20.example",
         ".test          ", "198.51.100.7", "tes"},
        {"leading space makes a host entry", " 127.0.0.1", EntryKind::kHost, " 127.0.0.1", "",
         "127.0.0.1", ""},
        {"unknown host gives no destination", "nowhere.example.test", EntryKind::kHost,
         "nowhere.example", ".test", "", "tes"},
        {"empty entry", "", EntryKind::kHost, "", "", "", ""},
        {"bracket alone", "1.2.3.4        <", EntryKind::kAddress, "1.2.3.4        ", "<",
         "1.2.3.4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindOf(c.entry), c.kind);
        // Whatever the kind, the address field is the first 15 characters and the name field the
        // rest, so "peer-20.example.test" splits into "peer-20.example" and ".test".
        EXPECT_EQ(AddressField(c.entry), c.address_field);
        EXPECT_EQ(NameField(c.entry), c.name_field);
        EXPECT_EQ(EntryDestination(c.entry, resolver), c.destination);
        // The cases follow one rule: the trimmed name field without its first and last character.
        // So "<Tester>" gives "Tester", ".test" gives "tes", and "<" gives "".
        EXPECT_EQ(EntryNickname(c.entry), c.nickname);
    }
    // Only host-name entries are looked up, and never an empty name; trailing fill is trimmed.
    EXPECT_EQ(resolver.lookups,
              (Entries{"peer-20.example.test", "127.0.0.1", "nowhere.example.test"}));
}

TEST_F(AddressBookTest, SystemResolverFindsLocalhost) {
    EXPECT_EQ(EntryDestination("localhost                     ", SystemHostResolver()),
              "127.0.0.1");
}

TEST_F(AddressBookTest, PrivateAddresses) {
    struct Case {
        const char* name;
        const char* address;
        bool is_private;
    } cases[] = {
        {"192.168", "192.168.1.20", true},
        {"192.169 is public", "192.169.1.20", false},
        {"168 elsewhere", "193.168.1.1", false},
        {"10 network", "10.0.0.5", true},
        {"11 network", "11.10.0.1", false},
        {"172.16 lowest private", "172.16.0.1", true},
        {"172.15 public", "172.15.255.255", false},
        {"172.40 has no upper bound", "172.40.1.1", true},
        {"172.400", "172.400.1.1", true},
        {"public example", "203.0.113.5", false},
        {"empty", "", false},
        {"host name", "localhost", false},
        {"no dots", "10", true},
        {"192 without second part", "192", false},
        {"leading spaces skipped", "  10.1.1.1", true},
        {"letters after the number", "10x.1.1.1", true},
        {"letters first", "x10.1.1.1", false},
        {"huge first number", "99999999999999999999.168.1.1", false},
    };
    // The expectations read the first number after any leading spaces, stopping at the first
    // non-digit. 10 is private, 192 is private only with 168 next, and 172 is private with a
    // second number of 16 or more and no upper bound. A first number that can't be read, because
    // it starts with a letter or is too large, is not private.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPrivateAddress(c.address), c.is_private);
    }
}

TEST_F(AddressBookTest, FileLines) {
    struct Case {
        const char* name;
        std::string data;
        Entries entries;
    } cases[] = {
        {"final CR LF adds no entry", "a\r\nb\r\n", {"a", "b"}},
        {"last line without CR LF", "a\r\nb", {"a", "b"}},
        {"blank line inside", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        // Only CR LF ends an entry; any other control character in one (left by an older
        // copy that stored a received name as it stood) reads as a space.
        {"bare LF line ends make one entry", "a\nb\n", {"a b "}},
        {"lone CR is no line end", "a\rb\r\n", {"a b"}},
        {"NUL, BEL, TAB and DEL", std::string("a\0b\a\t\x7f", 6) + "\r\n", {"a b   "}},
        {"empty file", "", {}},
        {"one blank line", "\r\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file gives no entries, but a lone CR LF gives one empty entry.
        EXPECT_EQ(ParseAddressBook(c.data), c.entries);
    }
    // Every entry, the last included, ends with CR LF, so formatting then parsing gives the same
    // list back.
    EXPECT_EQ(FormatAddressBook({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST_F(AddressBookTest, LoadReadsFileAndSelectsFirst) {
    ASSERT_TRUE(files::Write(dir / "QuibblyA.cfg", std::string(kTester) + "\r\n\r\n" + kLocal));
    Fill({"old"}, 0);

    // The old list is replaced wholesale, the blank middle line stays an entry, and the first
    // entry is selected.
    ops.LoadAddressBook();

    EXPECT_EQ(book.entries(), (Entries{kTester, "", kLocal}));
    EXPECT_EQ(book.selection(), 0u);
    EXPECT_EQ(view.statuses, Entries{"QuibblyA.CFG re-loaded"});
}

TEST_F(AddressBookTest, ReloadOfVanishedFileKeepsList) {
    Fill({kTester, kLocal}, 1);

    ops.LoadAddressBook();

    EXPECT_EQ(book.entries(), (Entries{kTester, kLocal}));
    // With no file on disk the list is kept, but the selection still goes back to the top.
    EXPECT_EQ(book.selection(), 0u);
}

TEST_F(AddressBookTest, StartupLoadsOrWritesDefault) {
    ops.LoadOrCreateAddressBook();
    EXPECT_EQ(BookFile(), "127.0.0.1      <localhost>\r\n");
    EXPECT_EQ(book.entries(), Entries{kLocal});
    EXPECT_EQ(book.selection(), 0u);
    // Creating the default file reports no status; only the second call, which finds a file,
    // reports a reload.
    EXPECT_TRUE(view.statuses.empty());

    ASSERT_TRUE(files::Write(dir / "QuibblyA.cfg", std::string(kTester) + "\r\n"));
    ops.LoadOrCreateAddressBook();
    EXPECT_EQ(book.entries(), Entries{kTester});
    EXPECT_EQ(view.statuses, Entries{"QuibblyA.CFG re-loaded"});
}

TEST_F(AddressBookTest, FolderNamedLikeBookGetsDefaultEntry) {
    ASSERT_TRUE(files::MakeFolder(dir / "QuibblyA.cfg"));

    ops.LoadOrCreateAddressBook();

    // The folder is left in place and not replaced by a file, yet the list in memory still gets
    // the default entry.
    EXPECT_TRUE(files::IsFolder(dir / "QuibblyA.cfg"));
    EXPECT_EQ(book.entries(), Entries{kLocal});
    EXPECT_EQ(book.selection(), 0u);
}

TEST_F(AddressBookTest, SaveMovesSelectionToTop) {
    struct Case {
        const char* name;
        Entries entries;
        std::optional<size_t> selected;
        const char* file;
    } cases[] = {
        {"selected entry moves up", {"B", "A", "C"}, 1, "A\r\nB\r\nC\r\n"},
        {"top entry stays", {"A", "B"}, 0, "A\r\nB\r\n"},
        {"empty list gets one empty entry", {}, std::nullopt, "\r\n"},
        // The search starts after the top entry, so the first twin found there goes.
        {"letter-case twin after the top is removed", {"x", "A", "b", "a"}, 3, "a\r\nx\r\nb\r\na\r\n"},
        {"twin of the top entry goes instead of the top", {"A", "B", "a"}, 0, "A\r\nA\r\nB\r\n"},
        {"blank entry written as empty line", {"A", "", "B"}, 0, "A\r\n\r\nB\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.statuses.clear();
        Fill(c.entries, c.selected);

        // The expected files follow one rule. The selected text is searched for, ignoring letter
        // case, starting with the entry after the top and wrapping round to the top. The first
        // match is removed and the text is inserted at the top. So {"A","B","a"} with "A" selected
        // loses "a" and becomes {"A","A","B"}.
        ops.SaveAddressBook();

        EXPECT_EQ(BookFile(), c.file);
        EXPECT_EQ(book.entries(), ParseAddressBook(c.file));
        // The list in memory is reread from what was written, and the selection ends on the top
        // entry in every case.
        EXPECT_EQ(book.selection(), 0u);
        EXPECT_EQ(view.statuses, Entries{"QuibblyA.CFG Saved"});
    }
}

TEST_F(AddressBookTest, UnwritableBookIsNotReported) {
    ASSERT_TRUE(files::MakeFolder(dir / "QuibblyA.cfg"));
    Fill({"B", "A"}, 1);

    ops.SaveAddressBook();

    EXPECT_EQ(book.entries(), (Entries{"A", "B"}));
    // The write fails because the path is a folder, yet the list is still reordered and the status
    // still says Saved.
    EXPECT_EQ(view.statuses, Entries{"QuibblyA.CFG Saved"});
}

TEST_F(AddressBookTest, AddHostEntry) {
    struct Case {
        const char* name;
        const char* address_box;
        const char* nick_box;
        bool answer;
        Entries entries;  // after the command, over a book holding kLocal
        Entries events;   // the first event (nick disabled) and the question are common
    } cases[] = {
        {"host name filled to 30",
         "peer-20.example.test",
         "",
         true,
         {kHost20, kLocal},
         {"status: The FQDN was added!", "address: ", "nick: ", "nick enabled"}},
        {"spaces around the name removed",
         "  peer-20.example.test ",
         "",
         true,
         {kHost20, kLocal},
         {"status: The FQDN was added!", "address: ", "nick: ", "nick enabled"}},
        {"nickname typed too",
         "peer-20.example.test",
         "Bob",
         true,
         {kLocal},
         {"address: Data Entry Error!", "pause 1500", "address: ", "nick: ", "nick enabled",
          "status: Data Entry Error!", "address: ", "nick: ", "nick enabled"}},
        {"nothing typed",
         "",
         "",
         true,
         {kLocal},
         {"address: Data Entry Error!", "pause 1500", "address: ", "nick: ", "nick enabled",
          "status: Data Entry Error!", "address: ", "nick: ", "nick enabled"}},
        {"answered No",
         "peer-20.example.test",
         "",
         false,
         {kLocal},
         {"status: Add FQDN cancelled", "address: ", "nick: ", "nick enabled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill({kLocal}, 0);
        view.events.clear();
        view.questions.clear();
        view.busy_during_calls.clear();
        view.address_box = c.address_box;
        view.nick_box = c.nick_box;
        view.answers = {c.answer};

        // In "nothing typed" the question comes before the error, so the boxes are checked only
        // after the answer.
        ops.AddHostEntry();

        Entries events{"nick disabled", "ask: Add new FQDN Address"};
        events.insert(events.end(), c.events.begin(), c.events.end());
        // Events are compared in order. On an error the address box shows the message, a 1500 ms
        // pause follows, the boxes are cleared, and only then is the status set.
        EXPECT_EQ(view.events, events);
        EXPECT_EQ(view.questions, (std::vector<FakeAddressBookView::Question>{
                                      {"Did you type in a proper FQDN?", "Add new FQDN Address"}}));
        EXPECT_EQ(book.entries(), c.entries);
        EXPECT_EQ(book.selection(), 0u);
        // The flag is set for every view call and cleared at the end on every path: success, error
        // or No.
        EXPECT_TRUE(BusyThroughout());
        EXPECT_FALSE(busy);
    }
    // Adding changes only the list: the file follows at the next save.
    EXPECT_FALSE(files::IsFile(dir / "QuibblyA.cfg"));
}

TEST_F(AddressBookTest, AddAddressEntry) {
    struct Case {
        const char* name;
        const char* address_box;
        const char* nick_box;
        bool answer;
        Entries entries;  // over a book holding kLocal
        const char* status;
    } cases[] = {
        {"address and nickname", "203.0.113.5", "Tester", true, {kTester, kLocal},
         "IP/ID added successfully, CHECK for ACCURACY!"},
        {"spaces and tabs trimmed", " \t203.0.113.5 ", "\tTester ", true, {kTester, kLocal},
         "IP/ID added successfully, CHECK for ACCURACY!"},
        {"13-character nickname fills the field", "1.2.3.4", "Thirteen_Char", true,
         {"1.2.3.4        <Thirteen_Char>", kLocal}, "IP/ID added successfully, CHECK for ACCURACY!"},
        {"long address is not cut", "2001.2002.2003.20", "Bob", true,
         {"2001.2002.2003.20<Bob>          ", kLocal}, "IP/ID added successfully, CHECK for ACCURACY!"},
        {"nickname missing", "203.0.113.5", "", true, {kLocal}, "Entry data missing!"},
        {"address missing", "", "Tester", true, {kLocal}, "Entry data missing!"},
        {"answered No", "203.0.113.5", "Tester", false, {kLocal},
         "Add IP address function cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill({kLocal}, 0);
        view.statuses.clear();
        view.questions.clear();
        view.busy_during_calls.clear();
        view.address_box = c.address_box;
        view.nick_box = c.nick_box;
        view.answers = {c.answer};

        ops.AddAddressEntry();

        EXPECT_EQ(view.questions,
                  (std::vector<FakeAddressBookView::Question>{
                      {"Did you enter a properly formatted IP and a Handle?",
                       "Add new IP Address and Handle"}}));
        EXPECT_EQ(view.statuses, Entries{c.status});
        // The nickname is bracketed and padded to 15 columns. "Thirteen_Char" plus its two
        // brackets fills them exactly, and a 17-character address is not cut, so the name follows
        // it directly.
        EXPECT_EQ(book.entries(), c.entries);
        EXPECT_EQ(book.selection(), 0u);
        // Both boxes are cleared whatever the outcome, including missing data and No.
        EXPECT_EQ(view.address_box, "");
        EXPECT_EQ(view.nick_box, "");
        EXPECT_TRUE(BusyThroughout());
        EXPECT_FALSE(busy);
    }
}

TEST_F(AddressBookTest, DeleteEntry) {
    struct Case {
        const char* name;
        Entries entries;
        std::optional<size_t> selected;
        bool answer;
        Entries after;
        const char* status;
    } cases[] = {
        {"selected entry removed", {"A", "B", "C"}, 1, true, {"A", "C"}, "IP Delete Successful!"},
        {"top entry found by wrapping", {"A", "B"}, 0, true, {"B"}, "IP Delete Successful!"},
        {"letter-case twin after the top goes first", {"A", "x", "a"}, 0, true, {"A", "x"},
         "IP Delete Successful!"},
        {"answered No", {"A", "B"}, 1, false, {"A", "B"}, "Delete Cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.entries, c.selected);
        view.statuses.clear();
        view.questions.clear();
        view.busy_during_calls.clear();
        view.answers = {c.answer};

        // The same search as in saving: from the entry after the top, wrapping round. With "A"
        // selected in {"A","B"}, "B" doesn't match, so the search wraps to "A"; in {"A","x","a"}
        // it reaches "a" first.
        ops.DeleteEntry();

        EXPECT_EQ(view.questions, (std::vector<FakeAddressBookView::Question>{
                                      {"Are you sure?", "Line Delete Operation"}}));
        EXPECT_EQ(book.entries(), c.after);
        EXPECT_EQ(view.statuses, Entries{c.status});
        // The selection is checked only after Yes; a cancelled delete leaves it unchecked.
        if (c.answer) {
            EXPECT_EQ(book.selection(), 0u);
        }
        EXPECT_TRUE(BusyThroughout());
        EXPECT_FALSE(busy);
    }
}

TEST_F(AddressBookTest, QuickDeleteSelectsFollowingEntry) {
    struct Case {
        const char* name;
        Entries entries;
        std::optional<size_t> selected;
        Entries after;
        std::optional<size_t> selected_after;
    } cases[] = {
        {"middle entry", {"A", "B", "C"}, 1, {"A", "C"}, 1},
        {"last entry leaves no selection", {"A", "B", "C"}, 2, {"A", "B"}, std::nullopt},
        {"only entry", {"A"}, 0, {}, std::nullopt},
        {"nothing selected and no blank entry", {"A", "B"}, std::nullopt, {"A", "B"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.entries, c.selected);
        view.statuses.clear();
        view.busy_during_calls.clear();

        ops.QuickDeleteEntry();

        EXPECT_TRUE(view.questions.empty());
        // The selection stays on the same index. Deleting "B" from {"A","B","C"} leaves index 1 on
        // "C", while deleting the last entry leaves no entry at that index, hence nullopt.
        EXPECT_EQ(book.entries(), c.after);
        EXPECT_EQ(book.selection(), c.selected_after);
        // The same status is reported even when nothing was selected and nothing was removed.
        EXPECT_EQ(view.statuses, Entries{"IP Delete Successful!"});
        EXPECT_TRUE(BusyThroughout());
        EXPECT_FALSE(busy);
    }
}

TEST_F(AddressBookTest, CopyEntryPutsWholeEntryOnClipboard) {
    Fill({kLocal, kTester}, 1);
    // The answers are used in order: Yes for the first copy, No for the second.
    view.answers = {true, false};

    ops.CopyEntry();
    // The whole entry is copied, fill and name included, not just the address.
    EXPECT_EQ(view.clipboard, "203.0.113.5    <Tester>       ");
    EXPECT_EQ(view.statuses, Entries{"IP Copied to Clipboard!"});
    EXPECT_EQ(view.questions,
              (std::vector<FakeAddressBookView::Question>{
                  {"Did you select the IP from\r\nthe Address window first?",
                   "Copy IP to the Clipboard"}}));

    view.clipboard.reset();
    ops.CopyEntry();  // answered No: nothing at all
    EXPECT_FALSE(view.clipboard);
    // Still the one status from the first copy: No adds none.
    EXPECT_EQ(view.statuses.size(), 1u);
    EXPECT_TRUE(BusyThroughout());
    EXPECT_FALSE(busy);
}

TEST_F(AddressBookTest, RecordSender) {
    constexpr char kOnDisk[] = "on disk\r\n";
    struct Case {
        const char* name;
        Entries entries;
        const char* address;
        const char* name_field;
        bool lan_mode;
        Entries after;
        bool file_written;
    } cases[] = {
        {"new public sender", {kLocal}, "203.0.113.5", "<Tester>", false, {kTester, kLocal}, true},
        {"private sender outside LAN mode", {kLocal}, "192.168.1.20", "<Lan>", false, {kLocal},
         false},
        {"172.40 counts as private", {kLocal}, "172.40.1.1", "<Far>", false, {kLocal}, false},
        {"private sender in LAN mode",
         {kLocal},
         "192.168.1.20",
         "<Lan>",
         true,
         {"192.168.1.20   <Lan>          ", kLocal},
         true},
        {"known sender under a new nickname",
         {kLocal, kTester, "203.0.113.5    <Old>          ", "203.0.113.50   <Other>"},
         "203.0.113.5",
         "<NewNick>",
         false,
         {"203.0.113.5    <NewNick>      ", kLocal, "203.0.113.50   <Other>"},
         false},
        {"address compared with its fill, exactly",
         {"203.0.113.50   <Other>"},
         "203.0.113.5",
         "<Tester>",
         false,
         {kTester, "203.0.113.50   <Other>"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is reset before each case, so it reads "on disk" unless this recording wrote
        // it.
        ASSERT_TRUE(files::Write(dir / "QuibblyA.cfg", kOnDisk));
        Fill(c.entries, std::nullopt);

        ops.RecordSender(c.address, c.name_field, c.lan_mode);

        EXPECT_EQ(book.entries(), c.after);
        // The selection is checked only when the list changed.
        if (c.after != c.entries) {
            EXPECT_EQ(book.selection(), 0u);
        }
        // The file is written only when a new address was added; renaming a known sender changes
        // the list but leaves the file as it was.
        EXPECT_EQ(BookFile(), c.file_written ? FormatAddressBook(c.after) : kOnDisk);
        // Recording a sender makes no view calls: no status, no question and no pause.
        EXPECT_TRUE(view.events.empty());
    }
}

TEST_F(AddressBookTest, RestoreFromBackup) {
    Fill({kLocal}, 0);
    ops.RestoreAddressBook();
    EXPECT_EQ(view.statuses, Entries{"No QuibblyA.BU file found!"});
    EXPECT_EQ(book.entries(), Entries{kLocal});
    EXPECT_TRUE(BusyThroughout());
    EXPECT_FALSE(busy);

    view.statuses.clear();
    // The backup is written under the upper-case name QUIBBLYA.BU.
    ASSERT_TRUE(files::Write(dir / "QUIBBLYA.BU", std::string(kTester) + "\r\nB\r\n"));
    ops.RestoreAddressBook();
    EXPECT_EQ(book.entries(), (Entries{kTester, "B"}));
    EXPECT_EQ(book.selection(), 0u);
    // A successful restore reports no status, unlike the missing-backup case.
    EXPECT_TRUE(view.statuses.empty());
    // Restoring changes only the list; the book file is not written.
    EXPECT_FALSE(files::IsFile(dir / "QuibblyA.cfg"));
    EXPECT_FALSE(busy);
}

}  // namespace
