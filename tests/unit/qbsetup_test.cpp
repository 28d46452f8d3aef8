// The installer's steps over a disk and window kept in memory, and the files it carries: the
// sample address book and settings read back by the messenger's own parsers, the texts' line
// ends, the sounds and the desktop shortcut made by the build.
#include "qbsetup/installer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "addressbook/address_book_file.h"
#include "addressbook/address_entry.h"
#include "common/files.h"
#include "fakes/test_paths.h"
#include "messenger/layout.h"
#include "messenger/settings.h"

namespace {

// A disk of files and folders, a desktop, and a window that answers questions from a queue.
// A written resource's content is its name, so a test sees which resource went where.
class FakeInstallerHost final : public InstallerHost {
public:
    // Every file written or copied, keyed by full path, so a test can count them and compare their
    // contents.
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::map<std::string, std::string> failing;  // path -> the reason its write or copy fails
    // Reported in this order: the first is tried for the shortcut, and the second is used when
    // that write fails.
    std::vector<std::string> desktops = {"C:\\Users\\Public\\Desktop", "C:\\Users\\me\\Desktop"};
    // Answers used in order; a question beyond them fails the test.
    std::deque<bool> answers;
    std::vector<std::string> asked;  // "title: question"
    std::vector<std::string> reports;
    std::optional<std::string> chosen_folder;
    std::string folder_text;
    // Starts as placeholder text so a test can see whether the installer cleared it.
    std::string progress = "(instructions)";
    // The length in ms of each Pause, in order; nothing actually waits.
    std::vector<uint32_t> pauses;
    std::vector<std::string> started;

    bool IsFile(const std::string& path) override { return files.count(path) > 0; }
    bool IsFolder(const std::string& path) override { return folders.count(path) > 0; }
    StepOutcome MakeFolder(const std::string& path) override {
        // A path listed in failing is refused with its reason and changes nothing.
        if (failing.count(path)) return StepOutcome::Failed(failing.at(path));
        folders.insert(path);
        return StepOutcome::Done();
    }
    StepOutcome WriteResource(std::string_view resource, const std::string& path) override {
        if (failing.count(path)) return StepOutcome::Failed(failing.at(path));
        files[path] = std::string(resource);
        return StepOutcome::Done();
    }
    StepOutcome CopyFile(const std::string& from, const std::string& to) override {
        if (failing.count(to)) return StepOutcome::Failed(failing.at(to));
        // Copying from a path that was never written fails, as a missing source would.
        if (!files.count(from)) return StepOutcome::Failed("no such file");
        files[to] = files[from];
        return StepOutcome::Done();
    }
    std::vector<std::string> DesktopFolders() override { return desktops; }
    bool Ask(std::string_view question, std::string_view title) override {
        asked.push_back(std::string(title) + ": " + std::string(question));
        // An unexpected question fails the test and is answered No.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << asked.back();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Report(std::string_view text, std::string_view title) override {
        reports.push_back(std::string(title) + ": " + std::string(text));
    }
    // Returns the set folder whatever start folder is passed; when it is unset, that stands for a
    // cancelled dialog.
    std::optional<std::string> ChooseFolder(const std::string&) override { return chosen_folder; }
    void SetFolderText(const std::string& text) override { folder_text = text; }
    void ClearProgress() override { progress.clear(); }
    void AppendProgress(std::string_view text) override { progress += text; }
    void Pause(uint32_t ms) override { pauses.push_back(ms); }
    void StartProgram(const std::string& path) override { started.push_back(path); }
};

// The 21 files of the suite: name in the folder, the resource written there, the progress line
// (before the folder), and the question when the file is already there.
struct SuiteFile {
    const char* name;
    const char* resource;
    // Progress text before the folder; AllFilesWritten appends the folder and CRLF.
    const char* status;
    // Asked under the title "Overwrite?", and only when the file already exists.
    const char* question;
};

// The progress lines must follow this install order. Resource names need not match file names:
// quibblyd4.cfg carries QBD3CFG.
constexpr SuiteFile kSuiteFiles[] = {
    {"quibbly.exe", "QBEXE", "QUIBBLY.EXE copied to folder ", "Overwrite Quibbly.exe?"},
    {"quibblya.cfg", "QBACFG", "QUIBBLYA.CFG copied to folder ", "Overwrite QuibblyA.cfg?"},
    {"quibblyd4.cfg", "QBD3CFG", "QUIBBLYD4.CFG copied to folder ", "Overwrite QuibblyD4.cfg?"},
    {"echo.wav", "QBEWAV", "ECHO.WAV copied to folder ", "Overwrite echo.wav?"},
    {"inpop.wav", "QBIWAV", "INPOP.WAV copied to folder ", "Overwrite inpop.wav?"},
    {"away.txt", "QBAT", "AWAY.TXT copied to folder ", "Overwrite away.txt?"},
    {"qbbnbug.txt", "QBBNB", "QBBNBUG.TXT copied to folder ", "Overwrite qbbnbug.txt?"},
    {"qbhelp.txt", "QBHLP", "QBHELP.TXT copied to folder ", "Overwrite qbhelp.txt?"},
    {"qb_faq.txt", "QBFAQ", "QB_FAQ.TXT copied to folder ", "Overwrite qb_faq.txt?"},
    {"sendfile.exe", "QBFTP", "SENDFILE.EXE copied to folder ", "Overwrite sendfile.exe?"},
    {"view.exe", "QBVIEW", "VIEW.EXE copied to folder ", "Overwrite view.exe?"},
    {"voicerec.exe", "QBWREC", "VOICEREC.EXE copied to folder ", "Overwrite voicerec.exe?"},
    {"ipkeep.exe", "QBDNS", "IPKEEP.EXE copied to folder ", "Overwrite ipkeep.exe?"},
    {"ftp_help.txt", "QBFHLP", "FTP_HELP.TXT copied to folder ", "Overwrite ftp_help.txt?"},
    {"view_help.txt", "QBVHLP", "VIEW_HELP.TXT copied to folder ", "Overwrite view_help.txt?"},
    {"wav_help.txt", "QBWHLP", "WAV_HELP.TXT copied to folder ", "Overwrite wav_help.txt?"},
    {"ipkeep_help.txt", "QBDHLP", "IPKEEP_HELP.TXT copied to folder ",
     "Overwrite ipkeep_help.txt?"},
    {"default.jpg", "QBDJPG", "DEFAULT.JPG copied to folder ", "Overwrite default.jpg?"},
    {"voxling164.exe", "QBVOIP", "voxling164.exe copied to folder ", "Overwrite voxling164.exe?"},
    {"ringin.wav", "QBRING", "RINGIN.WAV copied to folder ", "Overwrite ringin.wav?"},
    {"bookedit.exe", "QBEDIT", "bookedit.exe copied to folder ", "Overwrite bookedit.exe?"},
};

// Each question as the fake records it: the title, a colon, then the question.
constexpr char kReady[] = "Quibbly v6.04 Installation: Are you ready to Install?";
constexpr char kRun[] = "Run Quibbly Now?: YES (or No to Exit the Installer)";
constexpr char kReShortcut[] = "Shortcut?: Re Create Shortcut?";
constexpr char kCompleted[] = "QUIBBLY Installation completed successfully!";
// Takes the place of kCompleted when any file, copy or shortcut failed.
constexpr char kIncomplete[] =
    "QUIBBLY Installation is INCOMPLETE: the files named above were not written!";
// The two CRLFs leave a blank line before the final line.
constexpr char kShortcutLine[] = "A QUIBBLY Shortcut was created on your Desktop\r\n\r\n";
// The shortcut's place on the first reported desktop; kUserShortcut is used when writing here
// fails.
constexpr char kCommonShortcut[] = "C:\\Users\\Public\\Desktop\\Quibbly.lnk";
constexpr char kUserShortcut[] = "C:\\Users\\me\\Desktop\\Quibbly.lnk";

// The progress of writing every file into `folder`, with the copy to RU_VAZI.EXE.
std::string AllFilesWritten(const std::string& folder) {
    std::string lines;
    for (const SuiteFile& file : kSuiteFiles) {
        lines += file.status + folder + "\r\n";
        // voxling164.exe is also copied to RU_VAZI.EXE right after it is written, so the extra
        // line follows its own.
        if (std::string(file.name) == "voxling164.exe")
            lines += "voxling164.exe copied to RU_VAZI.EXE\r\n";
    }
    return lines;
}

class QbsetupTest : public ::testing::Test {
protected:
    // Yes to "ready", then the given answers, then `run` to the last question.
    void Answer(const std::vector<bool>& middle, bool run = false) {
        // The ready question comes first and the run question last; the middle answers go to the
        // overwrite and shortcut questions in between.
        host_.answers = {true};
        host_.answers.insert(host_.answers.end(), middle.begin(), middle.end());
        host_.answers.push_back(run);
    }

    FakeInstallerHost host_;
};

TEST_F(QbsetupTest, EmptyDefaultFolderGetsEveryFileAndTheShortcutWithoutAQuestion) {
    Answer({}, true);

    // The folder does not exist yet, so it is made and its line comes first; no file exists, so
    // every file is written without a question.
    EXPECT_EQ(BeginInstall("C:\\QUIBBLY", host_), InstallEnd::kFinished);

    EXPECT_EQ(host_.progress, "The folder C:\\QUIBBLY has been created\r\n"
                              "Quibbly files will now be installed to C:\\QUIBBLY\r\n" +
                                  AllFilesWritten("C:\\QUIBBLY") + kShortcutLine + kCompleted);
    EXPECT_EQ(host_.folders, std::set<std::string>{"C:\\QUIBBLY"});
    for (const SuiteFile& file : kSuiteFiles) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(host_.files[std::string("C:\\QUIBBLY\\") + file.name], file.resource);
    }
    // The copy carries the voice program's resource.
    EXPECT_EQ(host_.files["C:\\QUIBBLY\\RU_VAZI.EXE"], "QBVOIP");
    EXPECT_EQ(host_.files[kCommonShortcut], "QBLNK");
    // 21 suite files, the RU_VAZI.EXE copy and the shortcut.
    EXPECT_EQ(host_.files.size(), 23u);
    // Only the ready and run questions: nothing was there to overwrite, and a fresh install makes
    // the shortcut without asking.
    EXPECT_EQ(host_.asked, (std::vector<std::string>{kReady, kRun}));
    // Yes to run starts the messenger from the install folder.
    EXPECT_EQ(host_.started, std::vector<std::string>{"C:\\QUIBBLY\\quibbly.exe"});
    // One 200 ms pause, then one 100 ms pause for each of the 21 suite files; the second-install
    // test shows the 200 alone when nothing is written.
    std::vector<uint32_t> pauses = {200};
    pauses.insert(pauses.end(), 21, 100);
    EXPECT_EQ(host_.pauses, pauses);
}

TEST_F(QbsetupTest, SecondInstallAnsweringNoTouchesNothingButStillAsksAndCompletes) {
    Answer({}, false);
    ASSERT_EQ(BeginInstall("C:\\QUIBBLY", host_), InstallEnd::kFinished);
    // Marks every file as the user's own, so any overwrite would show.
    for (auto& [path, content] : host_.files) content = "user's " + path;
    const auto before = host_.files;
    host_.asked.clear();
    host_.pauses.clear();

    std::vector<std::string> expected_questions = {kReady};
    // One No for each of the 21 files, one for the shortcut.
    const std::vector<bool> no_to_all(22, false);
    for (const SuiteFile& file : kSuiteFiles)
        expected_questions.push_back(std::string("Overwrite?: ") + file.question);
    expected_questions.push_back(kReShortcut);
    expected_questions.push_back(kRun);
    Answer(no_to_all, false);

    EXPECT_EQ(BeginInstall("C:\\QUIBBLY", host_), InstallEnd::kFinished);

    EXPECT_EQ(host_.asked, expected_questions);
    EXPECT_EQ(host_.files, before);
    EXPECT_EQ(host_.progress,
              std::string("Quibbly files will now be installed to C:\\QUIBBLY\r\n") + kCompleted);
    EXPECT_EQ(host_.pauses, std::vector<uint32_t>{200});
    // No to run starts nothing.
    EXPECT_TRUE(host_.started.empty());
}

// Which folders get the shortcut, fresh and as an upgrade (quibbly.exe already there, which
// brings "Overwrite Quibbly.exe?" and "Re Create Shortcut?").
TEST_F(QbsetupTest, OnlyTheDefaultFolderWrittenExactlySoGetsTheShortcut) {
    struct Case {
        const char* name;
        const char* folder_text;
        const char* folder;  // as installed to
        bool upgrade;
        bool recreate;  // the answer to "Re Create Shortcut?"
        bool shortcut;
    };
    // Only folder text that trims to exactly C:\QUIBBLY counts as the default: lower case and a
    // trailing backslash both make it a custom folder.
    const Case cases[] = {
        {"default folder", "C:\\QUIBBLY", "C:\\QUIBBLY", false, false, true},
        {"default folder with spaces around", "  C:\\QUIBBLY ", "C:\\QUIBBLY", false, false, true},
        {"lower case", "c:\\quibbly", "c:\\quibbly", false, false, false},
        {"custom folder", "D:\\APPS\\QB", "D:\\APPS\\QB", false, false, false},
        {"trailing backslash", "C:\\QUIBBLY\\", "C:\\QUIBBLY\\", false, false, false},
        {"upgrade, shortcut again", "C:\\QUIBBLY", "C:\\QUIBBLY", true, true, true},
        {"upgrade, no shortcut", "C:\\QUIBBLY", "C:\\QUIBBLY", true, false, false},
        {"custom upgrade, shortcut asked for", "D:\\APPS\\QB", "D:\\APPS\\QB", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstallerHost host;
        const std::string folder = c.folder;
        // The folder exists beforehand, so folder creation plays no part in these cases.
        host.folders.insert(folder);
        host.answers = {true};
        // An old quibbly.exe makes this an upgrade: its overwrite is asked first, then Re Create
        // Shortcut?.
        if (c.upgrade) {
            host.files[folder + "\\quibbly.exe"] = "old";
            host.answers.push_back(true);  // overwrite it
            host.answers.push_back(c.recreate);
        }
        host.answers.push_back(false);

        EXPECT_EQ(BeginInstall(c.folder_text, host), InstallEnd::kFinished);

        EXPECT_EQ(host.files.count(kCommonShortcut), c.shortcut ? 1u : 0u);
        EXPECT_EQ(host.progress.find(kShortcutLine) != std::string::npos, c.shortcut);
        EXPECT_EQ(host.files[folder + "\\quibbly.exe"], "QBEXE");
        // A fresh install asks ready and run; an upgrade also asks overwrite and re-create.
        EXPECT_EQ(host.asked.size(), c.upgrade ? 4u : 2u);
        // Every queued answer was used, so no expected question was skipped.
        EXPECT_TRUE(host.answers.empty());
        EXPECT_TRUE(host.progress.ends_with(kCompleted));
    }
}

TEST_F(QbsetupTest, SkippedVoiceProgramIsNotCopiedToItsSecondName) {
    host_.folders.insert("C:\\QUIBBLY");
    // An existing voice program that the user keeps by answering No.
    host_.files["C:\\QUIBBLY\\voxling164.exe"] = "mine";
    Answer({false}, false);

    EXPECT_EQ(BeginInstall("C:\\QUIBBLY", host_), InstallEnd::kFinished);

    EXPECT_EQ(host_.asked[1], "Overwrite?: Overwrite voxling164.exe?");
    EXPECT_EQ(host_.files["C:\\QUIBBLY\\voxling164.exe"], "mine");
    // A skipped voice program is not copied to RU_VAZI.EXE either, and neither of its copied lines
    // appears; later files are still written.
    EXPECT_EQ(host_.files.count("C:\\QUIBBLY\\RU_VAZI.EXE"), 0u);
    EXPECT_EQ(host_.progress.find("voxling164.exe copied"), std::string::npos);
    EXPECT_NE(host_.progress.find("bookedit.exe copied to folder C:\\QUIBBLY\r\n"),
              std::string::npos);
    EXPECT_TRUE(host_.progress.ends_with(kCompleted));
}

// A write, copy or folder that fails is named with its reason, and the install says it is
// incomplete; everything else is still written.
TEST_F(QbsetupTest, FailuresAreNamedAndTheInstallEndsIncomplete) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> failing;
        bool common_desktop_reported;
        const char* in_place_of;  // the line the failure replaces; empty when none
        const char* failure_line;
        const char* ending;
        size_t files_written;
    };
    // files_written is 22 when one file or the shortcut is missing, and 23 when everything lands.
    const Case cases[] = {
        {"read-only program", {{"C:\\QUIBBLY\\view.exe", "Access is denied (error 5)"}}, true,
         "VIEW.EXE copied to folder C:\\QUIBBLY\r\n",
         "view.exe could NOT be written to folder C:\\QUIBBLY: Access is denied (error 5)\r\n",
         kIncomplete, 22},
        {"voice copy", {{"C:\\QUIBBLY\\RU_VAZI.EXE", "The disk is full (error 112)"}}, true,
         "voxling164.exe copied to RU_VAZI.EXE\r\n",
         "voxling164.exe could NOT be copied to RU_VAZI.EXE: The disk is full (error 112)\r\n",
         kIncomplete, 22},
        {"all users' desktop closed: the user's own", {{kCommonShortcut, "Access is denied"}},
         true, "", "", kCompleted, 23},
        {"no desktop writable",
         {{kCommonShortcut, "Access is denied"}, {kUserShortcut, "Path not found"}}, true,
         kShortcutLine, "The QUIBBLY Shortcut could NOT be created on your Desktop: Path not found\r\n",
         kIncomplete, 22},
        {"no desktop reported", {}, false, kShortcutLine,
         "The QUIBBLY Shortcut could NOT be created on your Desktop: no Desktop folder found\r\n",
         kIncomplete, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstallerHost host;
        host.failing = c.failing;
        // With no desktop folders at all, the shortcut has nowhere to go.
        if (!c.common_desktop_reported) host.desktops.clear();
        // Yes to ready and yes to run; no file exists, so no other question comes.
        host.answers = {true, true};

        EXPECT_EQ(BeginInstall("C:\\QUIBBLY", host), InstallEnd::kFinished);

        std::string expected = "The folder C:\\QUIBBLY has been created\r\n"
                               "Quibbly files will now be installed to C:\\QUIBBLY\r\n" +
                               AllFilesWritten("C:\\QUIBBLY") + kShortcutLine;
        // A failure line takes the place of the line its success would have shown. An empty
        // in_place_of expects the usual progress, because the user's desktop took the shortcut.
        if (*c.in_place_of) {
            const size_t at = expected.find(c.in_place_of);
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, std::string(c.in_place_of).size(), c.failure_line);
        }
        EXPECT_EQ(host.progress, expected + c.ending);
        EXPECT_EQ(host.files.size(), c.files_written);
        EXPECT_EQ(host.asked.back(), kRun);
        // Even an incomplete install asks to run and starts the program.
        EXPECT_EQ(host.started.size(), 1u);
    }
    // The fallback case again, this time checking that the shortcut landed on the user's desktop.
    FakeInstallerHost fallback;
    fallback.failing[kCommonShortcut] = "Access is denied";
    fallback.answers = {true, false};
    BeginInstall("C:\\QUIBBLY", fallback);
    EXPECT_EQ(fallback.files[kUserShortcut], "QBLNK");
}

TEST_F(QbsetupTest, FolderThatCannotBeMadeStopsBeforeAnyFile) {
    struct Case {
        const char* name;
        const char* folder_text;
        const char* line;
    };
    // A blank folder text trims to nothing and is refused with its own reason.
    const Case cases[] = {
        {"missing parent", "D:\\NO\\SUCH",
         "The folder D:\\NO\\SUCH could NOT be created: The system cannot find the path "
         "specified (error 3)\r\n"},
        {"blank folder text", "   ",
         "The folder (no folder given) could NOT be created: type a folder first\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstallerHost host;
        host.failing["D:\\NO\\SUCH"] =
            "The system cannot find the path specified (error 3)";
        host.answers = {true};

        // kNoFolder: the install stops right after the ready question, writing nothing and asking
        // nothing more.
        EXPECT_EQ(BeginInstall(c.folder_text, host), InstallEnd::kNoFolder);

        EXPECT_EQ(host.progress, std::string(c.line) + kIncomplete);
        EXPECT_TRUE(host.files.empty());
        EXPECT_TRUE(host.folders.empty());
        EXPECT_EQ(host.asked, std::vector<std::string>{kReady});
    }
}

TEST_F(QbsetupTest, NotReadyInstallsNothing) {
    // No to ready returns kNotStarted and leaves the progress untouched, with the placeholder
    // still there.
    host_.answers = {false};

    EXPECT_EQ(BeginInstall("C:\\QUIBBLY", host_), InstallEnd::kNotStarted);

    EXPECT_EQ(host_.progress, "(instructions)");
    EXPECT_TRUE(host_.files.empty());
    EXPECT_TRUE(host_.folders.empty());
    EXPECT_EQ(host_.asked, std::vector<std::string>{kReady});
}

TEST_F(QbsetupTest, BrowseTakesTheChosenFolderOrSaysItWasCancelled) {
    host_.folder_text = "C:\\QUIBBLY";
    host_.chosen_folder = "D:\\Tools";
    // A chosen folder replaces the folder text and reports nothing.
    Browse("C:\\QUIBBLY", host_);
    EXPECT_EQ(host_.folder_text, "D:\\Tools");
    EXPECT_TRUE(host_.reports.empty());

    // A cancel leaves the folder text as it was and reports the cancel.
    host_.chosen_folder.reset();
    Browse("D:\\Tools", host_);
    EXPECT_EQ(host_.folder_text, "D:\\Tools");
    EXPECT_EQ(host_.reports,
              std::vector<std::string>{"qbsetup: Operation CANCELED: No\r\nother Folder was Chosen"});
}

// ---- The files the installer carries ----

std::string ResFile(const std::string& name) {
    // Read beside the test program under the folder QB_SETUP_RES names; a missing file reads as
    // empty, which the checks below then reject.
    return files::Read(BesideProgram(std::string(QB_SETUP_RES) + "/" + name)).value_or("");
}
// The same for the files the build makes, under QB_SETUP_MADE.
std::string MadeFile(const std::string& name) {
    return files::Read(BesideProgram(std::string(QB_SETUP_MADE) + "/" + name)).value_or("");
}

TEST_F(QbsetupTest, SampleAddressBookHoldsAHostNameAndLocalHost) {
    const std::string data = ResFile("quibblya.cfg");
    // The sample must pass through the messenger's own parser.
    const std::vector<std::string> entries = ParseAddressBook(data);

    ASSERT_EQ(entries, (std::vector<std::string>{
                           "myfriend.example.net          ",  // a host name filled to 30
                           "127.0.0.1      <LocalHost>    ",  // address and name field, 15 each
                       }));
    // Formatting the entries gives the file back byte for byte.
    EXPECT_EQ(FormatAddressBook(entries), data);
    EXPECT_EQ(KindOf(entries[0]), EntryKind::kHost);
    EXPECT_EQ(KindOf(entries[1]), EntryKind::kAddress);
    // The nickname is the name field without its angle brackets.
    EXPECT_EQ(EntryNickname(entries[1]), "LocalHost");
}

TEST_F(QbsetupTest, SampleSettingsAreWhatTheMessengerWritesAndOpenItAtItsCreationSize) {
    const std::string data = ResFile("quibblyd4.cfg");
    Settings settings = ParseSettings(data);
    const Settings parsed = settings;

    // Formatting what was parsed gives the file back exactly.
    EXPECT_EQ(FormatSettings(settings), data);
    EXPECT_EQ(settings, parsed);  // nothing for a save to adjust
    // A fresh install opens at the main window's creation position and outer size.
    EXPECT_EQ(parsed.layout,
              RememberLayout(kCreationLayout,
                             {kMainLeft, kMainTop, kMainOuterWidth, kMainOuterHeight}));
    EXPECT_EQ(parsed.face_name, "System");
    EXPECT_EQ(parsed.user_name, "NAME HERE");
    EXPECT_EQ(parsed.background_colour, 14547707);
    EXPECT_EQ(parsed.away_delay_ms, 180000);
    EXPECT_EQ(parsed.saved_p1, 54538);
    EXPECT_EQ(parsed.saved_p2, 54539);
    EXPECT_EQ(parsed.away_now, 0);
    EXPECT_EQ(parsed.encryption, 0);
}

TEST_F(QbsetupTest, TextFilesEndEveryLineWithCrLf) {
    const char* names[] = {"quibblya.cfg", "quibblyd4.cfg", "away.txt",      "qbbnbug.txt",
                           "qbhelp.txt",   "qb_faq.txt",    "ftp_help.txt",  "view_help.txt",
                           "wav_help.txt", "ipkeep_help.txt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string text = ResFile(name);
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(text.ends_with("\r\n"));
        for (size_t i = 0; i < text.size(); ++i) {
            // A CR counts only when an LF follows it, and an LF only when a CR comes before it;
            // any other CR or LF is a lone break.
            const bool pair_start = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            const bool pair_end = text[i] == '\n' && i > 0 && text[i - 1] == '\r';
            if ((text[i] == '\r' && !pair_start) || (text[i] == '\n' && !pair_end))
                ADD_FAILURE() << "lone line break at byte " << i;
        }
    }
}

// Reads width bytes from at, little-endian; bytes past the end count as zero, so short input is
// never read beyond its size.
uint32_t Le(const std::string& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width && at + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

TEST_F(QbsetupTest, SoundsAreShortWavesTheMessengerCanPlay) {
    for (const char* name : {"echo.wav", "inpop.wav"}) {
        SCOPED_TRACE(name);
        const std::string wave = MadeFile(name);
        // 44 bytes is the header these checks read: the RIFF, fmt and data headers.
        ASSERT_GE(wave.size(), 44u);
        EXPECT_EQ(wave.substr(0, 4), "RIFF");
        // The RIFF size counts everything after its own first 8 bytes.
        EXPECT_EQ(Le(wave, 4, 4), wave.size() - 8);
        EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le(wave, 20, 2), 1u);      // PCM
        EXPECT_EQ(Le(wave, 22, 2), 1u);      // mono
        EXPECT_EQ(Le(wave, 24, 4), 11025u);  // samples per second
        EXPECT_EQ(Le(wave, 34, 2), 8u);      // bits per sample
        EXPECT_EQ(wave.substr(36, 4), "data");
        // At 8 bits mono, one sample is one byte, so the data size is the sample count and must
        // fill the rest of the file.
        const uint32_t samples = Le(wave, 40, 4);
        EXPECT_EQ(samples, wave.size() - 44);
        // Between 1102 and 11025 samples, that is between a tenth of a second and one second at
        // 11025 samples per second.
        EXPECT_GT(samples, 11025u / 10);  // audible, yet
        EXPECT_LT(samples, 11025u);       // under a second
    }
}

TEST_F(QbsetupTest, PictureIsAJpeg) {
    const std::string picture = MadeFile("default.jpg");
    ASSERT_GE(picture.size(), 4u);
    EXPECT_EQ(picture.substr(0, 3), "\xFF\xD8\xFF");               // start of image
    EXPECT_EQ(picture.substr(picture.size() - 2), "\xFF\xD9");     // end of image
}

// Reads a shell link as the shell does: header, optional item-id list, the LinkInfo's local
// path and suffix, then the counted strings up to the working folder.
struct ShellLink {
    std::string target;
    std::string working_folder;
};

// Returns nullopt when the header size, the class id or the LinkInfo flag is wrong, or when any
// size runs past the data.
std::optional<ShellLink> ParseShellLink(const std::string& link) {
    constexpr uint32_t kHasIdList = 0x1, kHasLinkInfo = 0x2, kHasName = 0x4,
                       kHasRelativePath = 0x8, kHasWorkingDir = 0x10, kIsUnicode = 0x80;
    const std::string clsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46",
                            16);
    // The header is 0x4C bytes long and begins with its own size.
    if (link.size() < 0x4C || Le(link, 0, 4) != 0x4C || link.substr(4, 16) != clsid)
        return std::nullopt;
    const uint32_t flags = Le(link, 20, 4);
    size_t at = 0x4C;
    // When present, the item-id list is a 2-byte size followed by that many bytes; it is skipped.
    if (flags & kHasIdList) at += 2 + Le(link, at, 2);
    // 28 bytes of LinkInfo must be present to read the offsets at 16 and 24.
    if (!(flags & kHasLinkInfo) || at + 28 > link.size()) return std::nullopt;
    const size_t info = at;
    const uint32_t info_size = Le(link, info, 4);
    // The LinkInfo must fit in the data, and bit 1 of its flags must say that it holds a local
    // path.
    if (info + info_size > link.size() || !(Le(link, info + 8, 4) & 1)) return std::nullopt;
    auto c_string = [&](size_t from) {
        const size_t end = link.find('\0', from);
        // A string with no NUL inside the LinkInfo reads as empty.
        return end == std::string::npos || end >= info + info_size ? std::string()
                                                                   : link.substr(from, end - from);
    };
    ShellLink result;
    // The target is the local base path at the offset stored at 16, followed by the suffix at the
    // offset stored at 24, both counted from the LinkInfo's start.
    result.target = c_string(info + Le(link, info + 16, 4)) + c_string(info + Le(link, info + 24, 4));
    at = info + info_size;
    // Counted strings give a count of characters, two bytes each when the Unicode flag is set.
    const size_t char_size = (flags & kIsUnicode) ? 2 : 1;
    // Name, relative path and working folder come in this order, each only when its flag is set;
    // the earlier ones are skipped using their counts.
    for (uint32_t flag : {kHasName, kHasRelativePath, kHasWorkingDir}) {
        if (!(flags & flag)) continue;
        const size_t count = Le(link, at, 2);
        if (at + 2 + count * char_size > link.size()) return std::nullopt;
        // Only a one-byte working folder is kept; a Unicode one leaves working_folder empty.
        if (flag == kHasWorkingDir && char_size == 1) result.working_folder = link.substr(at + 2, count);
        at += 2 + count * char_size;
    }
    return result;
}

TEST_F(QbsetupTest, ShortcutIsAShellLinkToTheMessengerInTheDefaultFolder) {
    const std::optional<ShellLink> link = ParseShellLink(MadeFile("Quibbly.lnk"));

    ASSERT_TRUE(link);
    // The build's shortcut points at the default folder, the only folder the installer makes a
    // shortcut for.
    EXPECT_EQ(link->target, "C:\\QUIBBLY\\quibbly.exe");
    EXPECT_EQ(link->working_folder, "C:\\QUIBBLY");
}

}  // namespace
