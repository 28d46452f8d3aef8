// The file transfer tool's window rules: start-up, the address list and its sample book, the
// command line, Recv, Send, drops, dPath, Abort, closing and received files, with a fake window
// and real loopback sockets on ports the system picks.
#include "sendfile/sendfile_tool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_host_resolver.h"
#include "fakes/fake_sendfile_view.h"
#include "fakes/temp_folder.h"
#include "sendfile/transfer_header.h"

namespace {

using Texts = std::vector<std::string>;

// The five flags of FakeSendfileView's "states:" events: Recv, Send, dPath, folder box, list.
constexpr char kAllEnabled[] = "states:11111";
// While receiving, Recv and the list stay enabled, and Send, dPath and the folder box are off.
constexpr char kReceivingOn[] = "states:10001";
// During an upload, Send, dPath and the folder box are on, and Recv and the list are off.
constexpr char kUploading[] = "states:01110";

// The time in this line comes from FakeClock, so the exact text holds only for the time that clock
// reports.
constexpr char kStartedLine[] = "log:Started at: 14:05:09 on 12/13/2026";
constexpr char kVersionLine[] = "log:v2.1.1 - sends and receives files for Quibbly\r\n";
constexpr char kSelectLine[] = "log:Remember to Select a TO address!";
constexpr char kReadyStatus[] = "status:FTP ready to operate...";

// The sample book of a folder without one: three entries of 30 characters, 96 bytes.
const std::string kSampleBook =
    "127.0.0.1      "  // address field
    "<LOCAL____HOST>"  // name field
    "\r\n"
    "bigbob.example "  // an example host name of 14 characters and a space
    "<BIG_______BOB>"
    "\r\n"
    "192.168.127.101"  // a LAN address, 15 characters
    "<MYLAN_NETWORK>"
    "\r\n";

class SendfileToolTest : public ::testing::Test {
  protected:
    // Every test opens sockets, so the network layer must start first. A failed start stops the
    // test here.
    void SetUp() override { ASSERT_TRUE(net::NetStartup()); }

    // The folder box holds a folder without its final separator, as "C:\DOWNLOAD".
    static std::string Unslashed(const TempFolder& folder) {
        // Drops the last character, the separator that TempFolder paths end with, to get the form
        // the folder box holds.
        return folder.path().substr(0, folder.path().size() - 1);
    }

    // Port 0 lets the system choose a free port. With own_thread false the engine does not receive
    // on a thread of its own, so the tests drive it through PollReceiver.
    ToolSetup Setup(uint16_t port = 0) const {
        ToolSetup setup;
        setup.program_folder = dir.path();
        setup.default_receive_folder = Unslashed(inbox);
        setup.transfer.port = port;
        setup.transfer.loopback_only = true;
        setup.transfer.own_thread = false;
        return setup;
    }

    // Lets the window thread take the uploads' reports until every upload has ended.
    static void FinishSending(SendfileTool& tool) {
        // Runs at most 4000 rounds of 5 ms, about 20 s. Upload reports reach the view only through
        // DeliverReports, so each round hands them over.
        for (int i = 0; i < 4000 && tool.IsSending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            tool.DeliverReports();
        }
        EXPECT_FALSE(tool.IsSending());
    }

    // The address book lives in the program folder. A failing ASSERT here ends only this helper,
    // not the calling test.
    void WriteBook(const std::string& data) {
        ASSERT_TRUE(files::Write(dir / "QuibblyA.cfg", data));
    }

    // A peer that sends a whole file under `sender_path` to the tool's listening port.
    static void SendAsPeer(SendfileTool& receiver, const std::string& sender_path,
                           const std::string& content) {
        net::TcpSocket peer;
        ASSERT_TRUE(peer.Open());
        // Header and content go out in one call, the header built by the same encoder the tool
        // decodes with. The tool reads them only on a later PollReceiver.
        ASSERT_TRUE(peer.Connect("127.0.0.1", receiver.engine().ListeningPort(), 2000));
        ASSERT_TRUE(peer.SendAll(EncodeTransferHeader(sender_path, content.size()) + content));
    }

    TempFolder dir;    // the program folder
    TempFolder inbox;  // the receive folder
    FakeClock clock;
    FakeHostResolver resolver;
    FakeSendfileView view;
};

// Start runs in a fixed order: controls enabled, folder box filled, list filled, "top", then the
// three log lines and the ready status.
TEST_F(SendfileToolTest, StartUpRunsInOrder) {
    // One of the three lines is blank, to show that lines are kept as written. "list:3:0" means
    // three entries with the first one selected.
    WriteBook("10.0.0.1       <first>\r\n\r\nhost.example\r\n");
    SendfileTool tool(view, clock, resolver, Setup());
    tool.Start({});

    EXPECT_EQ(view.events, (Texts{kAllEnabled, "folder:" + Unslashed(inbox), "list:3:0", "top",
                                  kStartedLine, kVersionLine, kSelectLine, kReadyStatus}));
    // The book's lines unchanged and in file order, a blank line as an empty entry.
    EXPECT_EQ(view.entries, (Texts{"10.0.0.1       <first>", "", "host.example"}));
    EXPECT_EQ(tool.SelectedEntry(), "10.0.0.1       <first>");
    EXPECT_FALSE(tool.IsReceiving());
}

// Without a book, the box appears before the list is filled. The sample holds three 30-character
// entries, each ending in CRLF, so 3 × 32 = 96 bytes, and its first entry becomes the selection.
TEST_F(SendfileToolTest, MissingBookShowsTheBoxAndWritesTheSample) {
    SendfileTool tool(view, clock, resolver, Setup());
    tool.Start({});

    EXPECT_EQ(view.events[2],
              "box:QuibblyA.cfg NOT FOUND! A\r\nnew IP/FQDN address file will"
              "\r\nbe created with sample entries.");
    EXPECT_EQ(view.events[3], "list:3:0");
    EXPECT_EQ(files::Read(dir / "QuibblyA.cfg"), kSampleBook);
    EXPECT_EQ(kSampleBook.size(), 96u);
    EXPECT_EQ(tool.SelectedEntry(), "127.0.0.1      <LOCAL____HOST>");
}

TEST_F(SendfileToolTest, BookThatCannotBeWrittenLeavesTheListEmpty) {
    ToolSetup setup = Setup();
    // A program folder that does not exist makes the sample book unwritable. The box still
    // appears, and "list:0:-" shows an empty list with no selection.
    setup.program_folder = dir / "missing" + files::kPathSeparator;
    SendfileTool tool(view, clock, resolver, setup);
    tool.Start({});

    EXPECT_EQ(view.events[2].substr(0, 4), "box:");
    EXPECT_EQ(view.events[3], "list:0:-");
    EXPECT_EQ(tool.SelectedEntry(), "");
}

TEST_F(SendfileToolTest, MissingReceiveFolderIsCreated) {
    WriteBook("127.0.0.1\r\n");
    ToolSetup setup = Setup();
    // A receive folder that does not exist yet is created during Start, and the folder box shows
    // the path as given.
    setup.default_receive_folder = dir / "DOWNLOAD";
    SendfileTool tool(view, clock, resolver, setup);
    tool.Start({});
    EXPECT_TRUE(files::IsFolder(dir / "DOWNLOAD"));
    EXPECT_EQ(view.folder_box, dir / "DOWNLOAD");
}

// Only an exact, case-sensitive "/run" as the first argument starts listening. EventsFrom(8) skips
// the eight start-up events, so an idle tool adds nothing after them.
TEST_F(SendfileToolTest, OnlyAFirstWordOfRunStartsReceiving) {
    struct Case {
        const char* name;
        Texts arguments;
        bool receiving;
    };
    const Case cases[] = {
        {"no argument", {}, false},
        {"run", {"/run"}, true},
        {"run and more", {"/run", "extra"}, true},
        {"capitals", {"/RUN"}, false},
        {"run second", {"extra", "/run"}, false},
    };
    WriteBook("127.0.0.1      <LOCAL____HOST>\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSendfileView fresh;
        SendfileTool tool(fresh, clock, resolver, Setup());
        tool.Start(c.arguments);
        EXPECT_EQ(tool.IsReceiving(), c.receiving);
        const Texts after_start_up = fresh.EventsFrom(8);
        if (c.receiving) {
            ASSERT_EQ(after_start_up.size(), 3u);
            EXPECT_TRUE(after_start_up[0].starts_with("log:Recv Socket #"));
            EXPECT_TRUE(after_start_up[0].ends_with(" Open & Listening\r\n"));
            EXPECT_EQ(after_start_up[1], "status:Monitoring...");
            EXPECT_EQ(after_start_up[2], kReceivingOn);
        } else {
            EXPECT_EQ(after_start_up, Texts{});
            EXPECT_EQ(fresh.status, "FTP ready to operate...");
        }
    }
}

// Recv toggles listening, with three events for each call. The second call closes the socket and
// restores the ready status and all controls.
TEST_F(SendfileToolTest, RecvTwiceListensAndClosesAgain) {
    WriteBook("127.0.0.1\r\n");
    SendfileTool tool(view, clock, resolver, Setup());
    tool.Start({});
    const size_t start = view.events.size();

    tool.Recv();
    EXPECT_TRUE(tool.IsReceiving());
    tool.Recv();
    EXPECT_FALSE(tool.IsReceiving());

    const Texts events = view.EventsFrom(start);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_TRUE(events[0].starts_with("log:Recv Socket #"));
    EXPECT_EQ(events[1], "status:Monitoring...");
    EXPECT_EQ(events[2], kReceivingOn);
    EXPECT_EQ(events[3], "log:\r\nReceive Sockets Closed\r\n");
    EXPECT_EQ(events[4], kReadyStatus);
    EXPECT_EQ(events[5], kAllEnabled);
}

TEST_F(SendfileToolTest, PortInUseLeavesReceivingOffAndTheControlsAsTheyWere) {
    WriteBook("127.0.0.1\r\n");
    SendfileTool first(view, clock, resolver, Setup());
    first.Start({"/run"});
    FakeSendfileView second_view;
    SendfileTool second(second_view, clock, resolver, Setup(first.engine().ListeningPort()));
    second.Start({});
    const size_t start = second_view.events.size();

    second.Recv();
    EXPECT_FALSE(second.IsReceiving());
    // A failed bind logs one line and nothing else: there is no status and no states event, and
    // receiving stays off.
    EXPECT_EQ(second_view.EventsFrom(start), Texts{"log:Unable to open Recv Socket\r\n"});
    EXPECT_EQ(second.control_states(), ControlStates{});
}

// Abort and Close emit the same log line, ready status and cleared rate. Only Abort then
// re-enables the controls.
TEST_F(SendfileToolTest, AbortAndCloseStopReceiving) {
    WriteBook("127.0.0.1\r\n");
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "close" : "abort");
        FakeSendfileView fresh;
        SendfileTool tool(fresh, clock, resolver, Setup());
        tool.Start({"/run"});
        const size_t start = fresh.events.size();
        closing ? tool.Close() : tool.Abort();
        EXPECT_FALSE(tool.IsReceiving());
        Texts expected = {"log:Abort request - Sockets Closed", kReadyStatus, "rate:"};
        if (!closing)
            expected.push_back(kAllEnabled);
        EXPECT_EQ(fresh.EventsFrom(start), expected);
    }
}

// With no file to choose, the dialog, opened in the program folder, returns nothing. The controls
// go from the upload states back to all enabled.
TEST_F(SendfileToolTest, CancelledDialogSendsNothing) {
    WriteBook("127.0.0.1\r\n");
    SendfileTool tool(view, clock, resolver, Setup());
    tool.Start({});
    const size_t start = view.events.size();

    tool.Send();

    EXPECT_EQ(view.EventsFrom(start),
              (Texts{kUploading, "log: \r\n", "open:" + dir.path(), "status:Operation Cancelled",
                     "log:Nothing selected Operation Cancelled", kAllEnabled}));
}

TEST_F(SendfileToolTest, UploadGoesToTheSelectedEntry) {
    WriteBook("127.0.0.1      <LOCAL____HOST>\r\nfar.example\r\n");
    ASSERT_TRUE(files::Write(dir / "a.txt", "abc"));
    SendfileTool tool(view, clock, resolver, Setup());
    tool.Start({});
    // Index 1 selects the host-name line. The resolver's lookup fails, and the upload ends with
    // the connection message.
    tool.SelectEntry(1);
    view.files_to_choose = {dir / "a.txt"};

    tool.Send();
    FinishSending(tool);

    // The host name is looked up, and fails: no connection is tried.
    EXPECT_EQ(resolver.lookups, Texts{"far.example"});
    EXPECT_NE(view.log.find("\r\nUnable to establish a \r\nconnection - try later"),
              std::string::npos);
    EXPECT_EQ(view.states, ControlStates{});
}

// Two tools on one machine: the receiver's engine is polled by the test, the sender sends for
// real (its pauses really wait, so that loopback connections stand when they are checked).
class SendfileTransferTest : public SendfileToolTest {
  protected:
    // The receiver must listen before the sender is built, because the sender's Setup needs the
    // receiver's port. That is why sender is an optional built here, with a real clock so that its
    // pauses really wait.
    void SetUp() override {
        SendfileToolTest::SetUp();
        WriteBook("127.0.0.1      <LOCAL____HOST>\r\n");
        receiver.Start({});
        receiver_view.folder_box = Unslashed(inbox);
        receiver.Recv();
        ASSERT_TRUE(receiver.IsReceiving());
        sender.emplace(view, SystemClock(), resolver, Setup(receiver.engine().ListeningPort()));
        sender->Start({});
    }

    // Serves the senders waiting in the backlog, `count` of them, on a thread of its own as the
    // receiver's own thread would.
    void Receive(int count) {
        // Each PollReceiver call serves one waiting sender. Its reports go into the queue, and
        // DeliverReports on the test thread then passes them to receiver_view.
        std::thread poller([&] {
            for (int i = 0; i < count; ++i)
                receiver.engine().PollReceiver();
        });
        poller.join();
        receiver.DeliverReports();
    }

    std::vector<std::string> UploadedNames() const {
        Texts names;
        for (size_t at = view.log.find("File Name:  "); at != std::string::npos;
             at = view.log.find("File Name:  ", at + 1)) {
            const size_t begin = at + 12;
            names.push_back(view.log.substr(begin, view.log.find("\r\n", begin) - begin));
        }
        return names;
    }

    TempFolder outbox;
    FakeSendfileView receiver_view;
    FakeClock receiver_clock;
    // receiver_view and receiver_clock are declared above receiver, so they are built before it.
    // dir, inbox and resolver belong to the base class and already exist when Setup runs here.
    SendfileTool receiver{receiver_view, receiver_clock, resolver, Setup()};
    std::optional<SendfileTool> sender;
};

TEST_F(SendfileTransferTest, FileChosenInTheDialogArrives) {
    ASSERT_TRUE(files::Write(outbox / "notes.txt", "some notes\r\n"));
    // One answer for each of two dialogs: the file for this Send, then nullopt, which cancels the
    // later Send.
    view.files_to_choose = {outbox / "notes.txt", std::nullopt};
    const size_t start = view.events.size();

    sender->Send();
    FinishSending(*sender);

    const Texts events = view.EventsFrom(start);
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[0], kUploading);
    EXPECT_EQ(events[1], "log: \r\n");
    EXPECT_EQ(events[2], "open:" + dir.path());
    EXPECT_EQ(events[3],
              "log:Selection to Upload is:\r\nFile Name:  notes.txt\r\nFile Size:  12 "
              "bytes.\r\n");
    // Whatever progress lines come between, an upload ends with the completion line, a focus event
    // and all controls enabled.
    EXPECT_EQ(events.end()[-3], "log:Upload Completed.\r\n");
    EXPECT_EQ(events.end()[-2], "focus");
    EXPECT_EQ(events.end()[-1], kAllEnabled);

    // The upload has completed into the listening socket's queue. Only now does the receiver read
    // it and write the file.
    Receive(1);
    EXPECT_EQ(files::Read(inbox / "notes.txt"), "some notes\r\n");
    EXPECT_NE(receiver_view.log.find("Received 12 bytes in Folder\r\n" + Unslashed(inbox) +
                                     "\\notes.txt\r\n\r\n"),
              std::string::npos);

    // The next dialog starts in the folder of the file chosen last.
    sender->Send();
    FinishSending(*sender);
    // Index 2 of the second Send's events is its open event, as in the first, with the folder
    // shown without its separator.
    EXPECT_EQ(view.EventsFrom(start + events.size())[2], "open:" + Unslashed(outbox));
}

TEST_F(SendfileTransferTest, DroppedFilesGoOneAfterTheOther) {
    const Texts names = {"one.txt", "two.bin", "three.txt"};
    Texts paths;
    for (const std::string& name : names) {
        ASSERT_TRUE(files::Write(outbox / name, "content of " + name));
        paths.push_back(outbox / name);
    }
    sender->DropFiles(paths);
    FinishSending(*sender);

    EXPECT_EQ(UploadedNames(), names);
    for (const std::string& event : view.events)
        EXPECT_FALSE(event.starts_with("open:")) << event;
    Receive(3);
    for (const std::string& name : names)
        EXPECT_EQ(files::Read(inbox / name), "content of " + name) << name;
}

TEST_F(SendfileTransferTest, DropDuringAnUploadWaitsForIt) {
    ASSERT_TRUE(files::Write(outbox / "first.txt", "1"));
    ASSERT_TRUE(files::Write(outbox / "dropped.txt", "2"));
    view.files_to_choose = {outbox / "first.txt"};
    // while_choosing runs while the dialog is open, so this drop arrives during the first Send. It
    // waits, and is sent after first.txt.
    view.while_choosing = [&] { sender->DropFiles({outbox / "dropped.txt"}); };

    sender->Send();
    FinishSending(*sender);

    EXPECT_EQ(UploadedNames(), (Texts{"first.txt", "dropped.txt"}));
    Receive(2);
    EXPECT_EQ(files::Read(inbox / "dropped.txt"), "2");
}

// An upload runs beside the window thread: the window goes on taking drops and Abort, which
// ends the upload and forgets the files still waiting.
TEST_F(SendfileToolTest, AbortDuringAnUploadForgetsTheWaitingFiles) {
    WriteBook("127.0.0.1      <LOCAL____HOST>\r\n");
    TempFolder outbox;
    { std::ofstream big(outbox / "big.bin", std::ios::binary); }
    // A 1 GiB file and a listener that never reads keep the upload blocked long enough for the
    // drop and Abort to land while it runs.
    std::filesystem::resize_file(outbox / "big.bin", 1ull << 30);
    ASSERT_TRUE(files::Write(outbox / "small.txt", "s"));
    net::TcpListener capture;  // takes the connection and never reads
    ASSERT_TRUE(capture.Listen(0, 1, true));
    SendfileTool tool(view, SystemClock(), resolver, Setup(capture.BoundPort()));
    tool.Start({});

    tool.DropFiles({outbox / "big.bin"});
    tool.DropFiles({outbox / "small.txt"});  // waits for the first
    // Waits, at most 2000 rounds of 5 ms, for the first progress status, which shows the upload is
    // under way.
    for (int i = 0; i < 2000 && !view.status.starts_with("Bytes Uploaded = "); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tool.DeliverReports();
    }
    EXPECT_TRUE(tool.IsSending());
    // After Abort the running upload reports that the remote side stopped, and small.txt, still
    // waiting, is never started.
    tool.Abort();
    FinishSending(tool);

    EXPECT_EQ(view.log.find("small.txt"), std::string::npos);
    const size_t abort = view.log.find("Abort request - Sockets Closed\r\n");
    ASSERT_NE(abort, std::string::npos);
    EXPECT_NE(view.log.find("Error: Remote stopped receiving!\r\n", abort), std::string::npos);
    EXPECT_EQ(view.log.find("Upload Completed."), std::string::npos);
    EXPECT_EQ(view.events.back(), kAllEnabled);
}

// The action follows the decoded extension, in any case. JPG and GIF start view.exe from the
// program folder with the quoted path, then a click. Without view.exe a box appears, WAV plays,
// and other extensions do nothing. A dot in a folder name gives ".FILES\\CAT.JPG", so nothing
// happens.
TEST_F(SendfileTransferTest, ReceivedFilesAreShownOrPlayedByTheirExtension) {
    struct Case {
        const char* name;
        const char* sender_path;
        bool viewer;
        Texts (*expected)(const std::string& program_folder, const std::string& written);
    };
    const Case cases[] = {
        {"picture", "C:\\pics\\photo.jpg", true,
         [](const std::string& folder, const std::string& written) {
             return Texts{"start:" + folder + "view.exe \"" + written + "\"", "click"};
         }},
        {"picture in capitals", "D:\\PHOTO.GIF", true,
         [](const std::string& folder, const std::string& written) {
             return Texts{"start:" + folder + "view.exe \"" + written + "\"", "click"};
         }},
        {"picture without viewer", "photo.Jpg", false,
         [](const std::string&, const std::string&) { return Texts{"box:View.exe NOT Found!"}; }},
        {"wave", "tune.wav", true,
         [](const std::string&, const std::string& written) { return Texts{"play:" + written}; }},
        {"text", "notes.txt", true, [](const std::string&, const std::string&) { return Texts{}; }},
        {"dot in a folder name", "C:\\my.files\\cat.jpg", true,
         [](const std::string&, const std::string&) { return Texts{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presence of view.exe in the program folder decides between starting the viewer and
        // showing the box.
        if (c.viewer)
            ASSERT_TRUE(files::Write(dir / "view.exe", "stand-in"));
        else
            files::Remove(dir / "view.exe");
        SendAsPeer(receiver, c.sender_path, "picture bytes");
        const int wakes = receiver_view.wakes;
        const size_t start = receiver_view.events.size();

        std::thread poller([&] { receiver.engine().PollReceiver(); });
        poller.join();
        // Nothing reaches the window from the receiving thread until the window thread asks.
        EXPECT_GT(receiver_view.wakes, wakes);
        EXPECT_EQ(receiver_view.events.size(), start);
        receiver.DeliverReports();

        const std::string sent(c.sender_path);
        // The file lands in the receive folder under the text after the sender path's last
        // backslash, so "C:\\pics\\photo.jpg" becomes photo.jpg.
        const std::string written =
            Unslashed(inbox) + files::kPathSeparator + sent.substr(sent.rfind('\\') + 1);
        EXPECT_EQ(files::Read(written), "picture bytes");
        const Texts events = receiver_view.EventsFrom(start);
        const Texts expected = c.expected(dir.path(), written);
        ASSERT_GE(events.size(), expected.size());
        // Only the last events, the extension's action, are matched. The event just before them is
        // the log line naming the written file.
        EXPECT_EQ(Texts(events.end() - static_cast<std::ptrdiff_t>(expected.size()), events.end()),
                  expected);
        EXPECT_TRUE(events.end()[-1 - static_cast<std::ptrdiff_t>(expected.size())].starts_with(
            "log:" + Unslashed(inbox) + "\\"));
    }
}

TEST_F(SendfileTransferTest, ChosenReceiveFolderTakesTheNextFile) {
    TempFolder other;
    receiver.Recv();  // off again: dPath is usable
    // The first answer cancels and leaves the folder box as it was, and the second picks the other
    // folder. Both dialogs open from the program folder.
    receiver_view.folders_to_choose = {std::nullopt, Unslashed(other)};
    const size_t start = receiver_view.events.size();

    receiver.ChooseReceiveFolder();  // cancelled
    EXPECT_EQ(receiver_view.folder_box, Unslashed(inbox));
    receiver.ChooseReceiveFolder();
    EXPECT_EQ(
        receiver_view.EventsFrom(start),
        (Texts{"browse:" + dir.path(), "browse:" + dir.path(), "folder:" + Unslashed(other)}));

    receiver.Recv();
    SendAsPeer(receiver, "C:\\a\\moved.txt", "xyz");
    Receive(1);
    EXPECT_EQ(files::Read(other / "moved.txt"), "xyz");
    EXPECT_FALSE(files::IsFile(inbox / "moved.txt"));
}

TEST_F(SendfileTransferTest, TypedFolderTakesTheNextFile) {
    TempFolder other;
    receiver.Recv();
    // Spaces around the typed folder do not count.
    receiver_view.folder_box = " " + Unslashed(other) + " ";
    // FolderBoxChanged takes the typed text, trimmed of its surrounding spaces, as the receive
    // folder for the next file.
    receiver.FolderBoxChanged(receiver_view.folder_box);
    receiver.Recv();
    SendAsPeer(receiver, "typed.txt", "t");
    Receive(1);
    EXPECT_EQ(files::Read(other / "typed.txt"), "t");
}

}  // namespace
