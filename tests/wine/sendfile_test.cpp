// The file transfer tool's real exe under Wine: start-up with and without an address book,
// "/run", and files sent from one copy to another over loopback through the window and the
// open dialog, with a stand-in picture viewer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sendfile/win/ids.h"
#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

// The main window's caption; Start finds a copy's window by it together with that copy's process
// id, so the two copies running at once are never confused.
constexpr char kTitle[] = "SENDFILE v2.1.1 - Quibbly file transfer";
// Used for a window, message box or dialog to appear, and for Recv to reach "Monitoring...".
constexpr DWORD kStartWaitMs = 30000;
// Used for a small file to arrive and for each log line or re-enabled control that follows a
// transfer.
constexpr DWORD kTransferWaitMs = 30000;
// Loopback under Wine moves 100 MB in well under a second; the old pace took ten minutes.
constexpr DWORD kLargeTransferWaitMs = 120000;
// Close waits this long for the tool to exit with code 0 after its window is sent a close.
constexpr DWORD kExitWaitMs = 15000;
// The open dialog's file-name box.
constexpr int kFileNameBoxId = 0x47C;

// The sample book written beside a tool that finds none: 96 bytes.
const std::string kSampleBook =
    "127.0.0.1      <LOCAL____HOST>\r\n"
    "bigbob.example <BIG_______BOB>\r\n"
    "192.168.127.101<MYLAN_NETWORK>\r\n";
// A single loopback entry, so the address list offers only the receiving copy on this machine.
const std::string kLoopbackBook = "127.0.0.1      <LOCAL____HOST>\r\n";

// Bytes both sides can rebuild from the size alone: i*13 alone would repeat every 256 bytes, and
// the i/251 and i/65521 terms shift it at those steps. For example, byte 1 is 13, byte 20 is 260 &
// 0xFF = 4, and byte 251 is (3263 + 1) & 0xFF = 192.
std::string Content(size_t count) {
    std::string data(count, '\0');
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<char>((i * 13 + i / 251 + i / 65521) & 0xFF);
    return data;
}

// Drops the path's last character, its trailing separator (the received log line joins path() and
// the file name directly), so the folder box gets a path shaped like its default "C:\DOWNLOAD".
// SetUp asserts the path is not empty.
std::string Unslashed(const wine_support::TempFolder& folder) {
    return folder.path().substr(0, folder.path().size() - 1);
}

// Two copies of the tool, each in its own folder with its own address book, plus a third folder as
// the receiver's inbox. The test fixture owns both processes so that TearDown can close whichever
// copies a test started.
class SendfileTest : public ::testing::Test {
  protected:
    // A folder with an empty path means it could not be made, so every test stops before running
    // anything in it.
    void SetUp() override {
        for (const wine_support::TempFolder* folder : {&receiver_dir_, &sender_dir_, &inbox_}) {
            ASSERT_FALSE(folder->path().empty());
        }
        for (const wine_support::TempFolder* folder : {&receiver_dir_, &sender_dir_}) {
            ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("sendfile.exe").c_str(),
                                  (*folder / "sendfile.exe").c_str(), FALSE));
        }
    }

    // Returns nullptr if the process fails to start or shows no window within kStartWaitMs.
    // Folders that lack QuibblyA.cfg show the not-found box first, so those tests wait for the box
    // instead.
    static HWND Start(driver::Process& process, const wine_support::TempFolder& folder,
                      const std::string& arguments = {}) {
        if (!process.Start(folder / "sendfile.exe", arguments, folder.path()))
            return nullptr;
        return driver::WaitWindow(kTitle, kStartWaitMs, process.pid());
    }

    static HWND Control(HWND window, int id) { return driver::FindChildById(window, id); }

    // An unreadable log reads as empty, so a find-based check fails rather than crashing.
    static std::string Log(HWND window) {
        return driver::GetText(Control(window, kLogId)).value_or("");
    }

    static std::string Status(HWND window) {
        return driver::StatusText(Control(window, kStatusBarId)).value_or("");
    }

    // Polls the whole log text until it contains `text` or the timeout ends.
    static bool LogHas(HWND window, const std::string& text, DWORD timeout_ms) {
        return driver::WaitUntil([&] { return Log(window).find(text) != std::string::npos; },
                                 timeout_ms);
    }

    static bool Enabled(HWND window, int id) { return IsWindowEnabled(Control(window, id)); }

    // Exit code 0 is part of every test's expectations, so a copy that hangs or crashes on close
    // fails the test.
    static void Close(driver::Process& process, HWND window) {
        EXPECT_TRUE(driver::PostClose(window));
        EXPECT_EQ(process.WaitExit(kExitWaitMs), 0u);
    }

    // Screenshots are taken only when ScreenshotPath gives a path; an empty path skips them.
    static void Screenshot(HWND window, const std::string& name) {
        const std::string path = wine_support::ScreenshotPath(name);
        if (!path.empty()) {
            EXPECT_TRUE(driver::SaveScreenshot(window, path));
        }
    }

    // Writes `name` into the sending copy's folder and sends it to the receiving copy: the
    // receiver's folder box set to the inbox and Recv pressed, then the sender's Send pressed and
    // the file's path typed into the open dialog. Both copies stay running; TearDown closes them.
    void SendBetweenCopies(const std::string& name, const std::string& content) {
        ASSERT_TRUE(WriteFileBytes(sender_dir_ / name, content));
        SendFileBetweenCopies(name);
    }

    // The same for a file that is in the sending copy's folder already.
    void SendFileBetweenCopies(const std::string& name) {
        // Both copies get the loopback book before either starts, so neither stops at the
        // not-found box and the sender's only choice is the receiver.
        for (const wine_support::TempFolder* folder : {&receiver_dir_, &sender_dir_}) {
            ASSERT_TRUE(WriteFileBytes(*folder / "QuibblyA.cfg", kLoopbackBook));
        }
        // The receiver is listening before the sender starts: its status must read "Monitoring..."
        // before Send is pressed.
        receiver_window_ = Start(receiver_, receiver_dir_);
        ASSERT_NE(receiver_window_, nullptr);
        ASSERT_TRUE(driver::SetText(Control(receiver_window_, kFolderBoxId), Unslashed(inbox_)));
        ASSERT_TRUE(driver::Click(Control(receiver_window_, kRecvButtonId)));
        ASSERT_TRUE(
            driver::WaitStatusText(Control(receiver_window_, kStatusBarId), 0, "Monitoring..."));

        sender_window_ = Start(sender_, sender_dir_);
        ASSERT_NE(sender_window_, nullptr);
        // The click is posted rather than sent because the button opens a modal dialog, and a sent
        // click would not return until that dialog closed.
        ASSERT_TRUE(driver::Click(Control(sender_window_, kSendButtonId), driver::Delivery::kPost));
        // The open dialog carries the caption "FT Folder Browser", and it is looked up by that
        // caption.
        HWND dialog = driver::WaitMessageBox(sender_.pid(), kStartWaitMs, "FT Folder Browser");
        ASSERT_NE(dialog, nullptr);
        // Recv and the address list stay greyed while the upload is being chosen.
        EXPECT_FALSE(Enabled(sender_window_, kRecvButtonId));
        EXPECT_FALSE(Enabled(sender_window_, kAddressListId));
        HWND name_box = Control(dialog, kFileNameBoxId);
        ASSERT_TRUE(driver::SetText(name_box, sender_dir_ / name));
        // Under Wine a clicked Open button leaves the dialog open; Enter in the name box opens.
        ASSERT_TRUE(driver::SendKeys(name_box, "{ENTER}", driver::Delivery::kPost));
        // The upload has been chosen once the dialog is gone; from here the tests only watch logs,
        // status and files.
        ASSERT_TRUE(driver::WaitGone(dialog));
    }

    // Only windows that were found are closed. A copy that started but never showed its window is
    // not closed here.
    void TearDown() override {
        if (sender_window_)
            Close(sender_, sender_window_);
        if (receiver_window_)
            Close(receiver_, receiver_window_);
    }

    wine_support::TempFolder receiver_dir_;
    wine_support::TempFolder sender_dir_;
    wine_support::TempFolder inbox_;
    driver::Process receiver_;
    driver::Process sender_;
    HWND receiver_window_ = nullptr;
    HWND sender_window_ = nullptr;
};

// SetUp put only the exe into receiver_dir_, so this copy finds no address book and must show the
// box before its window.
TEST_F(SendfileTest, MissingBookShowsTheBoxAndWritesTheSample) {
    driver::Process tool;
    ASSERT_TRUE(tool.Start(receiver_dir_ / "sendfile.exe", "", receiver_dir_.path()));
    HWND box = driver::WaitMessageBox(tool.pid(), kStartWaitMs, "sendfile");
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text,
              "QuibblyA.cfg NOT FOUND! A\r\nnew IP/FQDN address file will\r\nbe created with "
              "sample entries.");
    EXPECT_EQ(info->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));

    HWND window = driver::WaitWindow(kTitle, kStartWaitMs, tool.pid());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ReadFileBytes(receiver_dir_ / "QuibblyA.cfg"), kSampleBook);
    HWND list = Control(window, kAddressListId);
    EXPECT_EQ(driver::Items(list), (std::vector<std::string>{"127.0.0.1      <LOCAL____HOST>",
                                                             "bigbob.example <BIG_______BOB>",
                                                             "192.168.127.101<MYLAN_NETWORK>"}));
    // The first entry of the sample book is selected.
    EXPECT_EQ(driver::Selection(list), 0);
    EXPECT_EQ(Status(window), "FTP ready to operate...");
    const std::string log = Log(window);
    EXPECT_EQ(log.find("Started at: "), 0u) << log;
    EXPECT_NE(log.find("\r\nv2.1.1 - sends and receives files for Quibbly\r\n\r\n"
                       "Remember to Select a TO address!\r\n"),
              std::string::npos)
        << log;
    // The folder box defaults to C:\DOWNLOAD until the user changes it.
    EXPECT_EQ(driver::GetText(Control(window, kFolderBoxId)), "C:\\DOWNLOAD");
    for (int id : {kRecvButtonId, kSendButtonId, kDPathButtonId, kAbortButtonId, kFolderBoxId,
                   kAddressListId}) {
        EXPECT_TRUE(Enabled(window, id)) << id;
    }
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    Screenshot(window, "sendfile.png");
    Close(tool, window);
}

// "/run" starts receiving at launch: the status reads "Monitoring..." and the log has the socket
// lines. Send, DPath and the folder box are greyed, while Recv stays usable so that receiving can
// be stopped.
TEST_F(SendfileTest, RunStartsReceivingAndRecvStopsIt) {
    ASSERT_TRUE(WriteFileBytes(receiver_dir_ / "QuibblyA.cfg", kLoopbackBook));
    driver::Process tool;
    HWND window = Start(tool, receiver_dir_, "/run");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Status(window), "Monitoring...");
    const std::string log = Log(window);
    EXPECT_NE(log.find("Remember to Select a TO address!\r\nRecv Socket #"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" Open & Listening\r\n"), std::string::npos) << log;
    EXPECT_FALSE(Enabled(window, kSendButtonId));
    EXPECT_FALSE(Enabled(window, kDPathButtonId));
    EXPECT_FALSE(Enabled(window, kFolderBoxId));
    EXPECT_TRUE(Enabled(window, kRecvButtonId));
    Screenshot(window, "sendfile-receiving.png");

    // Recv works as a toggle: pressed while receiving, it closes the sockets and gives Send back.
    EXPECT_TRUE(driver::Click(Control(window, kRecvButtonId)));
    EXPECT_EQ(Status(window), "FTP ready to operate...");
    EXPECT_NE(Log(window).find("\r\nReceive Sockets Closed\r\n"), std::string::npos);
    EXPECT_TRUE(Enabled(window, kSendButtonId));
    Close(tool, window);

    // In capitals the word is not recognised.
    driver::Process second;
    // The second run starts only after the first has exited, so the two runs never hold sockets at
    // the same time.
    window = Start(second, receiver_dir_, "/RUN");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Status(window), "FTP ready to operate...");
    EXPECT_EQ(Log(window).find("Recv Socket #"), std::string::npos);
    Close(second, window);
}

TEST_F(SendfileTest, DPathOpensTheFolderBrowserAndCancelKeepsTheFolder) {
    ASSERT_TRUE(WriteFileBytes(receiver_dir_ / "QuibblyA.cfg", kLoopbackBook));
    driver::Process tool;
    HWND window = Start(tool, receiver_dir_);
    ASSERT_NE(window, nullptr);
    // Posted because the folder browser is modal, as with Send.
    ASSERT_TRUE(driver::Click(Control(window, kDPathButtonId), driver::Delivery::kPost));
    // Wine captions the browser so whatever title it is given; the title shows inside it.
    HWND browser = driver::WaitMessageBox(tool.pid(), kStartWaitMs, "Browse for Folder");
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(driver::FindChildByCaption(browser, "Select Folder..."), nullptr);
    Screenshot(browser, "sendfile-dpath.png");
    EXPECT_TRUE(driver::PressBoxButton(browser, "Cancel"));
    // After Cancel, the folder box still holds its default.
    EXPECT_EQ(driver::GetText(Control(window, kFolderBoxId)), "C:\\DOWNLOAD");
    Close(tool, window);
}

TEST_F(SendfileTest, FileChosenInTheDialogReachesTheOtherCopy) {
    const std::string content = Content(20000);  // three chunks
    ASSERT_NO_FATAL_FAILURE(SendBetweenCopies("notes.txt", content));

    // Polled, because the file shows up and grows before it is complete.
    EXPECT_TRUE(driver::WaitUntil([&] { return ReadFileBytes(inbox_ / "notes.txt") == content; },
                                  kTransferWaitMs));
    EXPECT_TRUE(LogHas(sender_window_,
                       "Selection to Upload is:\r\nFile Name:  notes.txt\r\nFile Size:  20000 "
                       "bytes.\r\n",
                       kTransferWaitMs));
    EXPECT_TRUE(LogHas(sender_window_, "Upload Completed.\r\n", kTransferWaitMs));
    // rfind(..., 0) == 0 is a prefix test; the elapsed time that follows varies from run to run.
    EXPECT_EQ(Status(sender_window_).rfind("Bytes Uploaded = 20000 in ", 0), 0u);
    EXPECT_TRUE(LogHas(receiver_window_,
                       "Received 20000 bytes in Folder\r\n" + inbox_.path() + "notes.txt\r\n",
                       kTransferWaitMs));
    // Recv comes back only when the upload ends, so it is waited for. The address list is checked
    // straight after.
    EXPECT_TRUE(
        driver::WaitUntil([&] { return Enabled(sender_window_, kRecvButtonId); }, kTransferWaitMs));
    EXPECT_TRUE(Enabled(sender_window_, kAddressListId));
    Screenshot(receiver_window_, "sendfile-received.png");
}

// A file of a size people send, at the speed of loopback: it arrives byte for byte, and the
// watchdog sees both windows answer throughout.
TEST_F(SendfileTest, HundredMegabytesArriveByteForByte) {
    // 100 * 1024 * 1024 = 104857600, the byte count that the log and status texts below expect.
    const std::string content = Content(100 * 1024 * 1024);
    ASSERT_NO_FATAL_FAILURE(SendBetweenCopies("movie.bin", content));

    // The receiver's line gets the long wait; once it is there the sender is nearly done, so the
    // normal wait is enough.
    EXPECT_TRUE(LogHas(receiver_window_,
                       "Received 104857600 bytes in Folder\r\n" + inbox_.path() + "movie.bin\r\n",
                       kLargeTransferWaitMs));
    EXPECT_TRUE(LogHas(sender_window_, "Upload Completed.\r\n", kTransferWaitMs));
    EXPECT_EQ(Status(sender_window_).rfind("Bytes Uploaded = 104857600 in ", 0), 0u);
    EXPECT_EQ(Status(receiver_window_).rfind("Total Bytes Recv = 104857600 in ", 0), 0u);
    // Compared with == inside EXPECT_TRUE so that a mismatch is not printed as two 100 MB strings.
    EXPECT_TRUE(ReadFileBytes(inbox_ / "movie.bin") == content);
}

// Abort while a large file is on its way: the upload, which runs beside the window, ends at once
// with the old texts, and the window went on answering throughout (the watchdog).
TEST_F(SendfileTest, AbortEndsAnUploadInProgress) {
    {
        // 4 GiB without the disk space: a file that is all one hole.
        HANDLE file = CreateFileA((sender_dir_ / "huge.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        // 4LL << 30 = 4294967296, a size past 32 bits and the size the log check below expects.
        size.QuadPart = 4LL << 30;
        EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    // The file already exists on disk, so it is not read into a string first.
    ASSERT_NO_FATAL_FAILURE(SendFileBetweenCopies("huge.bin"));
    EXPECT_TRUE(LogHas(sender_window_, "File Size:  4294967296 bytes.\r\n", kTransferWaitMs));
    // Waits until the upload has begun, so that Abort arrives during a transfer rather than before
    // it.
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return Status(sender_window_).rfind("Bytes Uploaded = ", 0) == 0; }, kTransferWaitMs));
    ASSERT_TRUE(driver::Click(Control(sender_window_, kAbortButtonId)));
    EXPECT_TRUE(LogHas(sender_window_,
                       "Abort request - Sockets Closed\r\nError: Remote stopped receiving!\r\n",
                       kTransferWaitMs));
    // An aborted upload must never report completion.
    EXPECT_EQ(Log(sender_window_).find("Upload Completed."), std::string::npos);
    // Everything usable again once the upload has ended.
    EXPECT_TRUE(
        driver::WaitUntil([&] { return Enabled(sender_window_, kRecvButtonId); }, kTransferWaitMs));
    EXPECT_TRUE(Enabled(sender_window_, kAddressListId));
    // After the abort, the status is back to the idle text.
    EXPECT_EQ(Status(sender_window_), "FTP ready to operate...");
}

TEST_F(SendfileTest, ReceivedPictureStartsTheViewerWithTheQuotedPath) {
    ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram("fake_view.exe").c_str(),
                          (receiver_dir_ / "view.exe").c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(SendBetweenCopies("photo.jpg", Content(3000)));

    const std::string command_file = receiver_dir_ / "view_command.txt";
    // Both the viewer's path and the received file's path are expected in double quotes.
    const std::string expected =
        "\"" + (receiver_dir_ / "view.exe") + "\" \"" + (inbox_ / "photo.jpg") + "\"";
    EXPECT_TRUE(
        driver::WaitUntil([&] { return ReadFileBytes(command_file) == expected; }, kTransferWaitMs))
        << ReadFileBytes(command_file);
    EXPECT_EQ(ReadFileBytes(inbox_ / "photo.jpg"), Content(3000));
}

// No view.exe sits beside the receiver. The upper-case extension ".GIF" still counts as a picture,
// since the box appears.
TEST_F(SendfileTest, ReceivedPictureWithoutViewerIsReportedAndKept) {
    ASSERT_NO_FATAL_FAILURE(SendBetweenCopies("cat.GIF", Content(100)));

    HWND box = driver::WaitMessageBox(receiver_.pid(), kTransferWaitMs, "sendfile");
    ASSERT_NE(box, nullptr);
    const auto info = driver::ReadMessageBox(box);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text, "View.exe NOT Found!");
    EXPECT_EQ(info->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(driver::PressBoxButton(box, "OK"));
    // The file stays in the inbox even though no viewer was found.
    EXPECT_EQ(ReadFileBytes(inbox_ / "cat.GIF"), Content(100));
}

}  // namespace
