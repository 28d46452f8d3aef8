// The installer's real exe under Wine, driven like a user: installs into fresh folders (and
// once into C:\QUIBBLY itself, for the shortcut), every file checked byte for byte against its
// build, upgrades answered No, a read-only file, a second copy, and "Run Quibbly Now?".
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

using wine_support::FileExists;
using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

constexpr char kTitle[] = "Quibbly v6.04 Install Utility - Quibbly suite";
constexpr DWORD kWaitMs = 20000;
constexpr DWORD kInstallWaitMs = 60000;
// Control ids looked up on the main window: 101 is the progress text that Progress() reads, 102
// the folder field that Start types into, and 107 the Begin Install button that Install clicks.
constexpr int kProgressId = 101;
constexpr int kFolderId = 102;
constexpr int kInstallId = 107;
// Typed in exactly this case, this folder earns the desktop shortcut;
// LowerCaseDefaultFolderGetsNoShortcut types "c:\\quibbly" and expects none.
constexpr char kDefaultFolder[] = "C:\\QUIBBLY";
// Every progress text the tests compare ends with one of these two lines: completed when each file
// was written or skipped by a No, incomplete once a write failed.
constexpr char kCompleted[] = "QUIBBLY Installation completed successfully!";
constexpr char kIncomplete[] =
    "QUIBBLY Installation is INCOMPLETE: the files named above were not written!";
// Only a run that writes the shortcut has this line, between the file lines and kCompleted, so
// AllFilesWritten leaves it out and the one test that expects it adds it itself.
constexpr char kShortcutLine[] = "A QUIBBLY Shortcut was created on your Desktop\r\n\r\n";

// The 21 files in the order they are written: name, progress line, and where its build is
// (a program beside this suite, a committed file, or one the build made).
enum class Source { kProgram, kRes, kMade };
// name is the file written into the target folder, status the progress prefix that the folder and
// "\r\n" are appended to, and built_name with source tells Built where the reference bytes are.
struct SuiteFile {
    const char* name;
    const char* status;
    Source source;
    const char* built_name;
};
// The order is the order of the progress lines and of the Overwrite questions, so AllFilesWritten
// and SecondInstallAnsweringNoTouchesNothingAndStillCompletes depend on it matching the installer.
constexpr SuiteFile kSuiteFiles[] = {
    {"quibbly.exe", "QUIBBLY.EXE copied to folder ", Source::kProgram, "quibbly.exe"},
    {"quibblya.cfg", "QUIBBLYA.CFG copied to folder ", Source::kRes, "quibblya.cfg"},
    {"quibblyd4.cfg", "QUIBBLYD4.CFG copied to folder ", Source::kRes, "quibblyd4.cfg"},
    {"echo.wav", "ECHO.WAV copied to folder ", Source::kMade, "echo.wav"},
    {"inpop.wav", "INPOP.WAV copied to folder ", Source::kMade, "inpop.wav"},
    {"away.txt", "AWAY.TXT copied to folder ", Source::kRes, "away.txt"},
    {"qbbnbug.txt", "QBBNBUG.TXT copied to folder ", Source::kRes, "qbbnbug.txt"},
    {"qbhelp.txt", "QBHELP.TXT copied to folder ", Source::kRes, "qbhelp.txt"},
    {"qb_faq.txt", "QB_FAQ.TXT copied to folder ", Source::kRes, "qb_faq.txt"},
    {"sendfile.exe", "SENDFILE.EXE copied to folder ", Source::kProgram, "sendfile.exe"},
    {"view.exe", "VIEW.EXE copied to folder ", Source::kProgram, "view.exe"},
    {"voicerec.exe", "VOICEREC.EXE copied to folder ", Source::kProgram, "voicerec.exe"},
    {"ipkeep.exe", "IPKEEP.EXE copied to folder ", Source::kProgram, "ipkeep.exe"},
    {"ftp_help.txt", "FTP_HELP.TXT copied to folder ", Source::kRes, "ftp_help.txt"},
    {"view_help.txt", "VIEW_HELP.TXT copied to folder ", Source::kRes, "view_help.txt"},
    {"wav_help.txt", "WAV_HELP.TXT copied to folder ", Source::kRes, "wav_help.txt"},
    {"ipkeep_help.txt", "IPKEEP_HELP.TXT copied to folder ", Source::kRes, "ipkeep_help.txt"},
    {"default.jpg", "DEFAULT.JPG copied to folder ", Source::kMade, "default.jpg"},
    {"voxling164.exe", "voxling164.exe copied to folder ", Source::kProgram, "voxling164.exe"},
    {"ringin.wav", "RINGIN.WAV copied to folder ", Source::kProgram, "ringin.wav"},
    {"bookedit.exe", "bookedit.exe copied to folder ", Source::kProgram, "bookedit.exe"},
};

// Reads the reference bytes: kProgram beside this suite, kRes under QB_SETUP_RES, and kMade under
// QB_SETUP_MADE through the return after the switch.
std::string Built(Source source, const std::string& name) {
    switch (source) {
        case Source::kProgram:
            return ReadFileBytes(wine_support::BuiltProgram(name));
        case Source::kRes:
            return ReadFileBytes(
                wine_support::BuiltProgram(std::string(QB_SETUP_RES) + "/" + name));
        case Source::kMade:
            break;
    }
    return ReadFileBytes(wine_support::BuiltProgram(std::string(QB_SETUP_MADE) + "/" + name));
}

// The progress of writing every file into `folder`, with the copy to RU_VAZI.EXE.
std::string AllFilesWritten(const std::string& folder) {
    std::string lines;
    for (const SuiteFile& file : kSuiteFiles) {
        // For folder "C:\\QUIBBLY" the first line is "QUIBBLY.EXE copied to folder
        // C:\\QUIBBLY\r\n"; the folder gets no trailing backslash here, unlike
        // ExpectSuiteInstalled's argument.
        lines += file.status + folder + "\r\n";
        // The RU_VAZI.EXE line comes right after the voxling164.exe line, so it sits before the
        // ringin.wav line.
        if (std::string(file.name) == "voxling164.exe")
            lines += "voxling164.exe copied to RU_VAZI.EXE\r\n";
    }
    return lines;
}

// Every file of the suite in `folder` (ending in "\") equal to its build, and RU_VAZI.EXE to
// the voice program's.
void ExpectSuiteInstalled(const std::string& folder) {
    for (const SuiteFile& file : kSuiteFiles) {
        SCOPED_TRACE(file.name);
        const std::string built = Built(file.source, file.built_name);
        // An empty reference returns from the whole helper, so later files and RU_VAZI.EXE go
        // unchecked after it.
        ASSERT_FALSE(built.empty());
        // Compared with == inside EXPECT_TRUE, so a mismatch reports no file bytes in the test
        // output.
        EXPECT_TRUE(ReadFileBytes(folder + file.name) == built);
    }
    EXPECT_TRUE(ReadFileBytes(folder + "RU_VAZI.EXE") == Built(Source::kProgram, "voxling164.exe"));
}

// Returns an empty string when the shell cannot give the folder, which turns the shortcut paths
// into just "\\Quibbly.lnk".
std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

// The all-users desktop, where the default-folder install is expected to put its link.
std::string CommonShortcut() {
    return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\Quibbly.lnk";
}
// The user's own desktop is checked as well, so a link written there instead of the common desktop
// also fails the no-shortcut tests.
std::string UserShortcut() { return ShellFolder(CSIDL_DESKTOPDIRECTORY) + "\\Quibbly.lnk"; }

// What the shell makes of a link: its target path, through the system's own shell-link object.
std::string LinkTarget(const std::string& link) {
    std::string target;
    // The result is kept so CoUninitialize balances only a successful CoInitialize; S_FALSE also
    // counts as success and needs the balancing call.
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    IShellLinkA* shell_link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IShellLinkA, reinterpret_cast<void**>(&shell_link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile,
                                                 reinterpret_cast<void**>(&file)))) {
            // Each char is widened one to one, which holds for the plain ASCII paths these tests
            // use.
            std::wstring wide(link.begin(), link.end());
            char path[MAX_PATH] = "";
            if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
                SUCCEEDED(shell_link->GetPath(path, sizeof path, nullptr, SLGP_RAWPATH))) {
                target = path;
            }
            file->Release();
        }
        shell_link->Release();
    }
    if (com) CoUninitialize();
    // Empty when COM, the load or GetPath fails, so a broken link fails the comparison instead of
    // crashing.
    return target;
}

// Gives the "caption: text" form used in the expectations, e.g. "Shortcut?: Re Create Shortcut?".
std::string BoxLine(const driver::MessageBoxInfo& box) { return box.caption + ": " + box.text; }

class QbsetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        // Each test runs its own copy from its temporary folder; FALSE lets the copy overwrite.
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("qbsetup.exe").c_str(),
                              (folder_ / "qbsetup.exe").c_str(), FALSE));
        // A shortcut left by another test would hide a missing one.
        DeleteFileA(CommonShortcut().c_str());
        DeleteFileA(UserShortcut().c_str());
    }

    // Removes both shortcuts whatever the result, so the next test starts with none.
    void TearDown() override {
        DeleteFileA(CommonShortcut().c_str());
        DeleteFileA(UserShortcut().c_str());
    }

    // Starts the installer, waits for its window and types `folder` into the folder field.
    void Start(const std::string& folder) {
        // Started with an empty command line and the temporary folder as working directory; the
        // window is then matched by title and this process's id, so a second installer's window is
        // not taken.
        ASSERT_TRUE(installer_.Start(folder_ / "qbsetup.exe", "", folder_.path()));
        window_ = driver::WaitWindow(kTitle, kWaitMs, installer_.pid());
        ASSERT_NE(window_, nullptr);
        // An ASSERT here returns only from Start; the calling test goes on and fails at its next
        // checks.
        ASSERT_TRUE(driver::SetText(driver::FindChildById(window_, kFolderId), folder));
    }

    std::string Progress() {
        // Empty when the text cannot be read, so comparisons fail rather than throw.
        return driver::GetText(driver::FindChildById(window_, kProgressId)).value_or("");
    }

    // Presses Begin Install, answers "Are you ready to Install?" with Yes and then every box
    // with `answer`, up to "Run Quibbly Now?", which stays open. Returns every box but the
    // first and the last as "title: text"; `run_box` gets the last.
    std::vector<std::string> Install(const std::function<bool(const std::string&)>& answer) {
        std::vector<std::string> boxes;
        EXPECT_TRUE(driver::Click(driver::FindChildById(window_, kInstallId),
                                  driver::Delivery::kPost));
        // The first box must be "Are you ready to Install?"; if none comes, no answers are given
        // and the empty list is returned.
        HWND box = driver::WaitMessageBox(installer_.pid(), kWaitMs);
        const auto ready = box ? driver::ReadMessageBox(box) : std::nullopt;
        EXPECT_TRUE(ready);
        if (!ready) return boxes;
        EXPECT_EQ(BoxLine(*ready), "Quibbly v6.04 Installation: Are you ready to Install?");
        EXPECT_EQ(ready->buttons, (std::vector<std::string>{"&Yes", "&No"}));
        EXPECT_TRUE(driver::PressBoxButton(box, "Yes"));
        const auto began = std::chrono::steady_clock::now();
        // At most 30 boxes: the largest expected run, 21 Overwrite questions and the shortcut
        // question, fits with room to spare, and more ends in ADD_FAILURE.
        for (int asked = 0; asked < 30; ++asked) {
            box = driver::WaitMessageBox(installer_.pid(), kInstallWaitMs);
            const auto info = box ? driver::ReadMessageBox(box) : std::nullopt;
            EXPECT_TRUE(info);
            if (!info) return boxes;
            if (info->caption == "Run Quibbly Now?") {
                // Measured from pressing Yes to the Run box showing, so time spent on other boxes
                // counts too.
                install_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - began)
                                  .count();
                // The Run box stays open so the test can read progress and files before AnswerRun.
                run_box_ = box;
                EXPECT_EQ(info->text, "YES (or No to Exit the Installer)");
                return boxes;
            }
            boxes.push_back(BoxLine(*info));
            // answer sees the line just pushed, so a test can choose Yes or No per question.
            EXPECT_TRUE(driver::PressBoxButton(box, answer(boxes.back()) ? "Yes" : "No"));
        }
        ADD_FAILURE() << "no end of questions";
        return boxes;
    }

    // Answers "Run Quibbly Now?" and expects the installer to end.
    void AnswerRun(bool yes) {
        ASSERT_NE(run_box_, nullptr);
        EXPECT_TRUE(driver::PressBoxButton(run_box_, yes ? "Yes" : "No"));
        // WaitExit yields the exit code, compared with 0.
        EXPECT_EQ(installer_.WaitExit(kWaitMs), 0u);
    }

    void SaveScreenshot(const std::string& name) {
        const std::string shot = wine_support::ScreenshotPath(name);
        // Nothing is saved when ScreenshotPath returns an empty path.
        if (!shot.empty()) driver::SaveScreenshot(window_, shot);
    }

    wine_support::TempFolder folder_;
    driver::Process installer_;
    HWND window_ = nullptr;
    HWND run_box_ = nullptr;
    long long install_ms_ = 0;
};

std::function<bool(const std::string&)> AlwaysAnswer(bool answer) {
    return [answer](const std::string&) { return answer; };
}

// The one suite that installs into the prefix's own C:\QUIBBLY: written exactly so it gets the
// shortcut, in lower case it does not. The folder and the shortcut are removed afterwards.
class QbsetupDefaultFolderTest : public QbsetupTest {
protected:
    void SetUp() override {
        QbsetupTest::SetUp();
        // A leftover C:\QUIBBLY would turn its creation into Overwrite questions, so it is removed
        // and its absence asserted first.
        wine_support::RemoveTree(std::string(kDefaultFolder) + "\\");
        ASSERT_FALSE(FileExists(kDefaultFolder));
    }
    void TearDown() override {
        wine_support::RemoveTree(std::string(kDefaultFolder) + "\\");
        QbsetupTest::TearDown();
    }
};

TEST_F(QbsetupDefaultFolderTest, EmptyDefaultFolderGetsEverythingAndTheShortcutWithoutAQuestion) {
    Start(kDefaultFolder);
    const std::string instructions = Progress();
    EXPECT_EQ(instructions.rfind("                 -----=====[ READ CAREFULLY ]=====-----", 0), 0u)
        << instructions;
    SaveScreenshot("qbsetup_start.png");

    // An empty folder brings no question at all, so the always-No answer is never used.
    EXPECT_EQ(Install(AlwaysAnswer(false)), std::vector<std::string>{});

    // Expected order: folder created, install target, each file line, shortcut line, completion
    // line.
    EXPECT_EQ(Progress(), std::string("The folder C:\\QUIBBLY has been created\r\n"
                                      "Quibbly files will now be installed to C:\\QUIBBLY\r\n") +
                              AllFilesWritten(kDefaultFolder) + kShortcutLine + kCompleted);
    ExpectSuiteInstalled(std::string(kDefaultFolder) + "\\");
    // The link must equal the built Quibbly.lnk byte for byte, and LinkTarget then checks the
    // shell reads it as pointing at the installed messenger.
    EXPECT_TRUE(ReadFileBytes(CommonShortcut()) == Built(Source::kMade, "Quibbly.lnk"));
    EXPECT_EQ(LinkTarget(CommonShortcut()), "C:\\QUIBBLY\\quibbly.exe");
    SaveScreenshot("qbsetup_done.png");
    std::cout << "Begin Install to the completion line: " << install_ms_ << " ms\n";
    // Recorded as an int property in the test report.
    RecordProperty("install_ms", static_cast<int>(install_ms_));
    AnswerRun(false);
}

TEST_F(QbsetupDefaultFolderTest, LowerCaseDefaultFolderGetsNoShortcut) {
    Start("c:\\quibbly");

    EXPECT_EQ(Install(AlwaysAnswer(false)), std::vector<std::string>{});

    // The folder keeps the case it was typed in throughout the progress text.
    EXPECT_EQ(Progress(), std::string("The folder c:\\quibbly has been created\r\n"
                                      "Quibbly files will now be installed to c:\\quibbly\r\n") +
                              AllFilesWritten("c:\\quibbly") + kCompleted);
    ExpectSuiteInstalled("c:\\quibbly\\");
    EXPECT_FALSE(FileExists(CommonShortcut()));
    EXPECT_FALSE(FileExists(UserShortcut()));
    AnswerRun(false);
}

TEST_F(QbsetupTest, CustomFolderIsCreatedGetsNoShortcutAndRunStartsItsMessenger) {
    // The space in the name checks a path with a space throughout.
    const std::string target = folder_ / "Quibbly Suite";
    Start(target);

    EXPECT_EQ(Install(AlwaysAnswer(false)), std::vector<std::string>{});

    EXPECT_EQ(Progress(), "The folder " + target + " has been created\r\n" +
                              "Quibbly files will now be installed to " + target + "\r\n" +
                              AllFilesWritten(target) + kCompleted);
    ExpectSuiteInstalled(target + "\\");
    EXPECT_FALSE(FileExists(CommonShortcut()));
    EXPECT_FALSE(FileExists(UserShortcut()));

    // The real messenger would take the message ports another suite uses: the stand-in that
    // logs its start (and, without "stay.txt", ends at once) takes its place before the answer.
    ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("fake_quibbly.exe").c_str(),
                          (target + "\\quibbly.exe").c_str(), FALSE));
    // Yes starts the quibbly.exe in the target folder, which writes started.log there.
    AnswerRun(true);
    EXPECT_TRUE(driver::WaitUntil([&] { return FileExists(target + "\\started.log"); }, kWaitMs));
}

TEST_F(QbsetupTest, SecondInstallAnsweringNoTouchesNothingAndStillCompletes) {
    const std::string target = folder_ / "suite";
    // The folder exists beforehand, so no "has been created" line is expected.
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    std::vector<std::string> expected_boxes;
    for (const SuiteFile& file : kSuiteFiles) {
        // Each file holds its own "mine: " text, so any overwrite would show in the byte check
        // below.
        ASSERT_TRUE(WriteFileBytes(target + "\\" + file.name, std::string("mine: ") + file.name));
        std::string name = file.name;
        // The questions spell the two .cfg files and the messenger the way the user knows them.
        if (name == "quibbly.exe") name = "Quibbly.exe";
        if (name == "quibblya.cfg") name = "QuibblyA.cfg";
        if (name == "quibblyd4.cfg") name = "QuibblyD4.cfg";
        // One question per file, in kSuiteFiles order, then the shortcut question last.
        expected_boxes.push_back("Overwrite?: Overwrite " + name + "?");
    }
    expected_boxes.push_back("Shortcut?: Re Create Shortcut?");
    Start(target);

    EXPECT_EQ(Install(AlwaysAnswer(false)), expected_boxes);

    // All answers No: only the target line and the completion line remain, with no file or
    // shortcut line.
    EXPECT_EQ(Progress(), "Quibbly files will now be installed to " + target + "\r\n" + kCompleted);
    for (const SuiteFile& file : kSuiteFiles)
        EXPECT_EQ(ReadFileBytes(target + "\\" + file.name), std::string("mine: ") + file.name);
    // With voxling164.exe skipped, no copy to RU_VAZI.EXE is made either.
    EXPECT_FALSE(FileExists(target + "\\RU_VAZI.EXE"));
    AnswerRun(false);
}

TEST_F(QbsetupTest, SkippedVoiceProgramIsNotCopiedToRuVazi) {
    const std::string target = folder_ / "suite";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    // Only the voice program exists, so it is the only question; the other files are written as
    // usual.
    ASSERT_TRUE(WriteFileBytes(target + "\\voxling164.exe", "mine"));
    Start(target);

    EXPECT_EQ(Install(AlwaysAnswer(false)),
              std::vector<std::string>{"Overwrite?: Overwrite voxling164.exe?"});

    EXPECT_EQ(ReadFileBytes(target + "\\voxling164.exe"), "mine");
    EXPECT_FALSE(FileExists(target + "\\RU_VAZI.EXE"));
    const std::string progress = Progress();
    EXPECT_EQ(progress.find("voxling164.exe copied"), std::string::npos) << progress;
    // A later file is still copied after the skipped one.
    EXPECT_TRUE(ReadFileBytes(target + "\\bookedit.exe") == Built(Source::kProgram, "bookedit.exe"));
    EXPECT_TRUE(progress.ends_with(kCompleted)) << progress;
    AnswerRun(false);
}

// A file that cannot be written is named with the system's reason, and the install says it is
// incomplete. (A read-only file would be the everyday case, but Wine run as root writes it all
// the same; a file another program holds open fails the same way on both.)
TEST_F(QbsetupTest, UnwritableFileIsNamedAndTheInstallEndsIncomplete) {
    struct Case {
        const char* name;
        // Expected boxes and error differ per case: a held file is asked about and fails with
        // error 32, a sharing violation; a folder under the name brings no question and fails with
        // error 5, access denied.
        bool in_use;  // else a folder stands where view.exe would go
        std::vector<std::string> boxes;
        const char* error;
    };
    const Case cases[] = {
        {"view.exe held open by another program", true, {"Overwrite?: Overwrite view.exe?"},
         "(error 32)\r\n"},
        {"a folder named view.exe", false, {}, "(error 5)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own target, so the second case does not meet the first one's files.
        const std::string target = folder_.path() + (c.in_use ? "held" : "folder");
        const std::string blocked = target + "\\view.exe";
        ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
        driver::Handle held;
        if (c.in_use) {
            ASSERT_TRUE(WriteFileBytes(blocked, "kept"));
            // Share mode 0 keeps any other opener out while this handle lives.
            held.reset(CreateFileA(blocked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held.valid());
        } else {
            ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
        }
        Start(target);

        // Answering Yes makes the installer try the held file.
        EXPECT_EQ(Install(AlwaysAnswer(true)), c.boxes);

        const std::string progress = Progress();
        const std::string failure = "view.exe could NOT be written to folder " + target + ": ";
        const size_t at = progress.find(failure);
        ASSERT_NE(at, std::string::npos) << progress;
        // The failure line up to and including its "\r\n", so ends_with checks the reason at its
        // end.
        const std::string line = progress.substr(at, progress.find("\r\n", at) + 2 - at);
        EXPECT_TRUE(line.ends_with(c.error)) << line;
        EXPECT_EQ(progress.find("VIEW.EXE copied"), std::string::npos) << progress;
        EXPECT_TRUE(progress.ends_with(kIncomplete)) << progress;
        // voicerec.exe comes after view.exe in the order, so a failed file does not stop the ones
        // after it.
        EXPECT_TRUE(ReadFileBytes(target + "\\voicerec.exe") ==
                    Built(Source::kProgram, "voicerec.exe"));
        AnswerRun(false);
        // The handle is closed only after the installer has ended, then the held file is checked
        // unchanged.
        held.reset();
        if (c.in_use) {
            EXPECT_TRUE(ReadFileBytes(blocked) == "kept");
        }
    }
}

TEST_F(QbsetupTest, CancelledBrowseSaysSoAndKeepsTheFolder) {
    // D:\KEEP is only typed into the field; nothing is created there.
    Start("D:\\KEEP");
    ASSERT_TRUE(driver::Click(driver::FindChildByCaption(window_, "Browse"), driver::Delivery::kPost));
    HWND browser = driver::WaitMessageBox(installer_.pid(), kWaitMs);
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(driver::FindChildByCaption(browser, "Select Directory"), nullptr);
    // Cancel must bring the canceled notice and leave the field as typed.
    ASSERT_TRUE(driver::PressBoxButton(browser, "Cancel"));

    HWND box = driver::WaitMessageBox(installer_.pid(), kWaitMs, "qbsetup");
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text, "Operation CANCELED: No\r\nother Folder was Chosen");
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));
    // The field still holds the typed folder after the cancel.
    EXPECT_EQ(driver::GetText(driver::FindChildById(window_, kFolderId)), "D:\\KEEP");
    // Closing the main window must end the installer with code 0.
    EXPECT_EQ(driver::CloseAndWait(window_, kWaitMs), 0u);
}

TEST_F(QbsetupTest, SecondCopyIsRefused) {
    // The first installer stays open with its window while the second copy starts.
    Start(folder_ / "unused");
    driver::Process second;
    ASSERT_TRUE(second.Start(folder_ / "qbsetup.exe", "", folder_.path()));

    HWND box = driver::WaitMessageBox(second.pid(), kWaitMs);
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(BoxLine(*info), "qbsetup: Quibbly Installer is already running!");
    EXPECT_EQ(info->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));
    // Only that the refused copy ends is checked, not its exit code; the first one must still be
    // running.
    EXPECT_TRUE(second.WaitExit(kWaitMs).has_value());
    EXPECT_TRUE(installer_.Running());
    EXPECT_EQ(driver::CloseAndWait(window_, kWaitMs), 0u);
}

}  // namespace
