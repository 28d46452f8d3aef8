// The messenger's companion programs, help pages and boxes: the checks, the exact command lines
// and the not-found boxes, over a temporary program folder.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "fakes/temp_folder.h"
#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"

namespace {

using Lines = std::vector<std::string>;

class CompanionsTest : public MessengerCoreTest {
  protected:
    // The state is filled in before MakeCore is called, so the core is made over the temporary
    // folder with on_top at 2, a value under which help pages open without a question; the help
    // page test sets it to 1 to get one.
    CompanionsTest() {
        state.current_folder = dir.path();
        state.settings.on_top = 2;
        MakeCore();
    }

    // Writes a two-byte "MZ" file under the given name. A failed ASSERT_TRUE here returns only
    // from Place, so the calling test goes on and has to be judged by its later checks.
    void Place(const std::string& name) { ASSERT_TRUE(files::Write(dir / name, "MZ")); }
};

// Each case runs in its own TempFolder with a new view, state and Messenger, so files placed and
// boxes shown never carry over from one case to the next. The program is looked for in
// program_folder, not the fixture's current folder.
TEST_F(CompanionsTest, ProgramsStartWithTheirCommandLinesOrAreReportedMissing) {
    struct Case {
        const char* name;
        void (Messenger::*command)();
        std::vector<std::string> present;  // files placed beside the messenger
        // The expected start is this text joined to the folder, so "view.exe default.jpg" means
        // folder / "view.exe default.jpg". The letter case can differ from the placed file:
        // SENDFILE.exe is found but started as "sendfile.exe /run".
        std::string started;               // the command line, relative to the folder
        const char* missing_box;           // the box when nothing is started
    };
    const Case cases[] = {
        {"viewer alone", &Messenger::StartPictureViewer, {"view.exe"}, "view.exe", nullptr},
        {"viewer with its picture",
         &Messenger::StartPictureViewer,
         {"view.exe", "default.jpg"},
         "view.exe default.jpg",
         nullptr},
        {"viewer missing", &Messenger::StartPictureViewer, {}, "", "View.exe NOT Found!"},
        {"transfer tool",
         &Messenger::StartFileTransfer,
         {"SENDFILE.exe"},
         "sendfile.exe /run",
         nullptr},
        {"transfer tool missing", &Messenger::StartFileTransfer, {}, "", "SENDFILE.exe NOT Found!"},
        {"recorder", &Messenger::StartWaveRecorder, {"VOICEREC.exe"}, "voicerec.exe", nullptr},
        {"updater", &Messenger::StartAddressUpdater, {"IPKEEP.EXE"}, "IPKEEP.EXE", nullptr},
        {"updater missing", &Messenger::StartAddressUpdater, {}, "", "IPKEEP.EXE NOT Found!"},
        {"voice", &Messenger::StartVoice, {"RU_VAZI.EXE"}, "RU_VAZI.EXE", nullptr},
        {"voice missing", &Messenger::StartVoice, {}, "", "RU_VAZI.EXE NOT Found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The new view shares the fixture's clock, and the Messenger is built directly from it
        // rather than through MakeCore.
        FakeMessengerView fresh{&clock};
        MessengerState s;
        s.program_folder = folder.path();
        for (const std::string& name : c.present)
            ASSERT_TRUE(files::Write(folder / name, "MZ"));
        Messenger m(s, fresh, clock);
        (m.*c.command)();
        // An empty `started` means nothing may be started, and a null missing_box means no box may
        // be shown. A found program therefore gives exactly one start and no message, and a
        // missing one gives the reverse.
        EXPECT_EQ(fresh.started, c.started.empty() ? Lines{} : Lines{folder / c.started});
        EXPECT_EQ(fresh.messages, c.missing_box ? Lines{c.missing_box} : Lines{});
    }
}

// The book is written to QuibblyA.cfg, one CR LF ended line per entry, with Ann first though Bo
// was assigned first. Because the start is the view's last event, the file must be saved before
// the tool is started.
TEST_F(CompanionsTest, TransferToolReadsTheSavedBook) {
    Place("SENDFILE.exe");
    state.address_book.Assign({"127.0.0.2      <Bo>", "127.0.0.1      <Ann>"});
    state.address_book.Select(1);
    core->StartFileTransfer();
    EXPECT_EQ(files::Read(dir / "QuibblyA.cfg"), "127.0.0.1      <Ann>\r\n127.0.0.2      <Bo>\r\n");
    EXPECT_EQ(view.events().back(), "start: " + (dir / "sendfile.exe /run"));
}

// No VOICEREC.exe is placed, so the system recorder at its fixed path is started instead. The
// status says so, and the busy flag must be down again afterwards.
TEST_F(CompanionsTest, MissingRecorderFallsBackToTheSystemOne) {
    core->StartWaveRecorder();
    EXPECT_EQ(view.started, Lines{"c:\\windows\\system32\\sndrec32.exe"});
    EXPECT_EQ(view.StatusText(), "Trying Windows VoiceRec/Play");
    EXPECT_FALSE(state.busy_flag);
}

// The first question gets No: the method returns false and starts nothing. The second gets Yes: it
// returns true, starts the book editor with /L and leaves QuibblyD4.cfg saved.
TEST_F(CompanionsTest, BookEditorAsksThenEndsTheMessenger) {
    Place("BOOKEDIT.EXE");
    view.book.answers.push_back(false);
    EXPECT_FALSE(core->EditAddressBook());
    EXPECT_TRUE(view.started.empty());

    view.book.answers.push_back(true);
    EXPECT_TRUE(core->EditAddressBook());
    EXPECT_EQ(view.started, Lines{dir / "BOOKEDIT.EXE /L"});
    EXPECT_TRUE(files::IsFile(dir / "QuibblyD4.cfg"));  // saved as Ctrl+K saves
}

// Each page is opened through the same rundll32 URL handler prefix. Doc, FAQ and what's-new append
// fixed paths to the kWeb base, the mirror is opened as set, and the bug report becomes a mailto
// link with a fixed subject.
TEST_F(CompanionsTest, HelpPagesComeFromTheServicesFile) {
    state.services.Set(ServiceId::kWeb, "http://127.0.0.1:8080/");
    state.services.Set(ServiceId::kMirror, "http://127.0.0.2/");
    state.services.Set(ServiceId::kMail, "bugs@example.test");
    const std::string open = "rundll32.exe url.dll,FileProtocolHandler ";
    core->OpenHelpPage(Messenger::HelpPage::kDoc);
    core->OpenHelpPage(Messenger::HelpPage::kFaq);
    core->OpenHelpPage(Messenger::HelpPage::kWhatsNew);
    core->OpenHelpPage(Messenger::HelpPage::kMirror);
    core->OpenHelpPage(Messenger::HelpPage::kBugReport);
    EXPECT_EQ(view.started,
              (Lines{open + "http://127.0.0.1:8080/ham/qbhelp.php",
                     open + "http://127.0.0.1:8080/ham/qb_faq.php",
                     open + "http://127.0.0.1:8080/ham/qbbnbug.txt", open + "http://127.0.0.2/",
                     open + "mailto:bugs@example.test?subject=Re: Quibbly"}));

    // On top, the user is asked first; No opens nothing.
    state.settings.on_top = 1;
    // This queued No answers the on-top question, so the count of starts stays at the five from
    // above and the busy flag is lowered again.
    view.book.answers.push_back(false);
    core->OpenHelpPage(Messenger::HelpPage::kDoc);
    EXPECT_EQ(view.started.size(), 5u);
    EXPECT_FALSE(state.busy_flag);
}

TEST_F(CompanionsTest, AddressLookUpKeepsTheFieldsBlanks) {
    state.services.Set(ServiceId::kIpTracer, "http://127.0.0.1:8081");
    state.address_book.Assign({"127.0.0.1      <localhost>"});
    state.address_book.SelectFirst();
    core->AddressLookUp();
    EXPECT_EQ(view.started, Lines{"rundll32.exe url.dll,FileProtocolHandler "
                                  "http://127.0.0.1:8081/ip_tracer/127.0.0.1      "});
}

// Bases with and without a trailing slash both end up with exactly one slash before the path. A
// chat selection is used before the send window's, and each kind has its own error line when both
// are empty.
TEST_F(CompanionsTest, WebLookUpsOfTheSelection) {
    state.services.Set(ServiceId::kSearch, "http://127.0.0.1:8082");
    state.services.Set(ServiceId::kDictionary, "http://127.0.0.1:8083/");
    state.services.Set(ServiceId::kSpellCheck, "http://127.0.0.1:8084");
    const std::string open = "rundll32.exe url.dll,FileProtocolHandler ";
    struct Case {
        const char* name;
        Messenger::WebLookUpKind kind;
        const char* chat_selection;
        const char* send_selection;
        const char* opened;     // nullptr: nothing opened
        const char* chat_line;  // the error line, or nullptr
    };
    const Case cases[] = {
        {"search from the send window", Messenger::WebLookUpKind::kSearch, "", "two words",
         "http://127.0.0.1:8082/#sclient=psy&q=two words", nullptr},
        {"chat selection first", Messenger::WebLookUpKind::kDictionary, "word", "other",
         "http://127.0.0.1:8083/meaning/word", nullptr},
        {"spell check page", Messenger::WebLookUpKind::kSpellCheck, "some text", "",
         "http://127.0.0.1:8084/public-spell-checker.html", nullptr},
        {"nothing to search", Messenger::WebLookUpKind::kSearch, "", "", nullptr,
         "\r\nError! Nothing Selected to Google!\r\n\r\n"},
        {"no word", Messenger::WebLookUpKind::kDictionary, "", "", nullptr,
         "\r\nError! No word Selected to Spell Check!\r\n\r\n"},
        {"no text", Messenger::WebLookUpKind::kSpellCheck, "", "", nullptr,
         "\r\nError! No Text Selected to Check Spelling!\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's view is shared by every case, so its starts and chat are cleared each
        // pass.
        view.started.clear();
        view.chat.clear();
        view.chat_selection = c.chat_selection;
        view.send_selection_text = c.send_selection;
        core->WebLookUp(c.kind);
        EXPECT_EQ(view.started, c.opened ? Lines{open + c.opened} : Lines{});
        EXPECT_EQ(view.chat, c.chat_line ? c.chat_line : "");
    }
    // Only the spell check case with text fills the clipboard, and the error cases after it leave
    // that text in place.
    EXPECT_EQ(view.book.clipboard, "some text");
}

TEST_F(CompanionsTest, Boxes) {
    core->ShowFirewallTips();
    core->ShowAbout();
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_NE(view.messages[0].find("1) Approve Quibbly through the PC\x92s software firewall\r\n"),
              std::string::npos);
    EXPECT_TRUE(view.messages[0].ends_with(
        "\r\n\r\nThe above will in no way compromise the security of the PC."));
    // An rfind at position 0 matches only at the start, so this checks that the About box begins
    // with these two lines.
    EXPECT_EQ(view.messages[1].rfind("     Quibbly, Popup Instant Messaging\r\n"
                                     "   Peer2Peer Chat Client Version v6.04\r\n",
                                     0),
              0u);
}

}  // namespace
