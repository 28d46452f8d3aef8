// The five user buttons: how senders fill them, Alt+G, the clear commands and "QuibblyB.cfg".
#include "messenger/user_buttons.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "fakes/messenger_harness.h"

namespace {

using Captions = std::vector<std::string>;

// Held reads the model through the 1-based At(1..5) and Shown reads the captions the view shows.
// Checking both proves the view was refreshed from the model.
class UserButtonsTest : public ::testing::Test {
  protected:
    Captions Shown() const { return h.view.button_captions; }
    Captions Held() const {
        Captions captions;
        for (int n = 1; n <= 5; ++n)
            captions.push_back(h.state.user_buttons.At(n).caption);
        return captions;
    }
    // The address comes first here, while the step tables below list the name first.
    void Assign(const char* address, const char* name_field) {
        h.core->AssignSenderButton(address, name_field);
    }

    MessengerHarness h;
};

// Each new sender takes the first blank button. When all five are full, buttons 4 and 5 are
// emptied and the newcomer takes 4, so the next newcomer finds 5 blank. A caption that is already
// on a button keeps its place and only has its address replaced.
TEST_F(UserButtonsTest, SendersFillTheButtonsInTurn) {
    struct Step {
        const char* name_field;
        const char* address;
        Captions captions;
    } steps[] = {
        {"<Ann>", "203.0.113.1", {"<Ann>", "", "", "", ""}},
        {"<Bob>", "203.0.113.2", {"<Ann>", "<Bob>", "", "", ""}},
        {"<Cy>", "203.0.113.3", {"<Ann>", "<Bob>", "<Cy>", "", ""}},
        {"<Di>", "203.0.113.4", {"<Ann>", "<Bob>", "<Cy>", "<Di>", ""}},
        {"<Ed>", "203.0.113.5", {"<Ann>", "<Bob>", "<Cy>", "<Di>", "<Ed>"}},
        // All in use: 4 and 5 are emptied and the newcomer takes 4.
        {"<Flo>", "203.0.113.6", {"<Ann>", "<Bob>", "<Cy>", "<Flo>", ""}},
        {"<Gus>", "203.0.113.7", {"<Ann>", "<Bob>", "<Cy>", "<Flo>", "<Gus>"}},
        // A known sender from a new address moves nothing.
        {"<Bob>", "198.51.100.2", {"<Ann>", "<Bob>", "<Cy>", "<Flo>", "<Gus>"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name_field);
        Assign(s.address, s.name_field);
        EXPECT_EQ(Held(), s.captions);
        EXPECT_EQ(Shown(), s.captions);
    }
    // Bob's button now holds his later address.
    EXPECT_EQ(h.state.user_buttons.At(2).address, "198.51.100.2");
    EXPECT_EQ(h.state.user_buttons.At(4).address, "203.0.113.6");
    // Button 5 was emptied for Flo but kept Ed's address until Gus came.
    EXPECT_EQ(h.state.user_buttons.At(5).address, "203.0.113.7");
}

// Two buttons both show "<Bob>". Only the first match, button 1, gets the new address.
TEST_F(UserButtonsTest, OnlyTheFirstOfTwoEqualCaptionsIsUpdated) {
    h.state.user_buttons.LoadFileText("<Bob>\r\n1.1.1.1\r\n<Bob>\r\n2.2.2.2\r\n");
    Assign("3.3.3.3", "<Bob>");
    EXPECT_EQ(h.state.user_buttons.At(1).address, "3.3.3.3");
    EXPECT_EQ(h.state.user_buttons.At(2).address, "2.2.2.2");
}

// Button 2 has an address but an empty caption. It is still taken as blank, so Cy fills it and
// replaces its address.
TEST_F(UserButtonsTest, AnEmptiedCaptionCountsAsBlank) {
    h.state.user_buttons.LoadFileText("<Ann>\r\n1.1.1.1\r\n\r\n2.2.2.2\r\n");
    Assign("3.3.3.3", "<Cy>");
    EXPECT_EQ(h.state.user_buttons.At(2), (UserButton{"<Cy>", "3.3.3.3"}));
}

// ---- The file ----

TEST_F(UserButtonsTest, SaveWritesTenLines) {
    Assign("203.0.113.1", "<Ann>");
    Assign("203.0.113.2", "<Bob>");
    // The stale contents prove that saving replaces the file rather than adding to it.
    ASSERT_TRUE(files::Write(h.dir / "QuibblyB.cfg", "old contents that must go"));

    h.core->SaveUserButtons();

    // Each button writes its caption line and then its address line, every line ending in CRLF.
    // The three blank buttons each add two empty lines, giving ten lines in all.
    EXPECT_EQ(files::Read(h.dir / "QuibblyB.cfg"),
              "<Ann>\r\n"        // caption 1
              "203.0.113.1\r\n"  // address 1
              "<Bob>\r\n"        // caption 2
              "203.0.113.2\r\n"  // address 2
              "\r\n\r\n"         // button 3
              "\r\n\r\n"         // button 4
              "\r\n\r\n");       // button 5
    EXPECT_EQ(h.view.StatusText(), "QuibblyB.CFG Saved");
}

// Lines are assigned in order: caption 1, address 1, caption 2, and so on. Anything the file does
// not supply stays empty. A final field with no CRLF runs to the end of the text, and a lone LF
// inside a field reads as a space.
TEST_F(UserButtonsTest, LoadTakesFieldsByPosition) {
    struct Case {
        const char* name;
        const char* file;
        std::array<UserButton, 5> buttons;
    } cases[] = {
        {"ten lines",
         "<Ann>\r\n1.1.1.1\r\n<Bob>\r\n2.2.2.2\r\n<Cy>\r\n3.3.3.3\r\n<Di>\r\n4.4.4.4\r\n"
         "<Ed>\r\n5.5.5.5\r\n",
         {{{"<Ann>", "1.1.1.1"},
           {"<Bob>", "2.2.2.2"},
           {"<Cy>", "3.3.3.3"},
           {"<Di>", "4.4.4.4"},
           {"<Ed>", "5.5.5.5"}}}},
        {"three lines: the rest empty",
         "<Ann>\r\n1.1.1.1\r\n<Bob>\r\n",
         {{{"<Ann>", "1.1.1.1"}, {"<Bob>", ""}, {}, {}, {}}}},
        {"the last field runs to the end",
         "<Ann>\r\n1.1.1.1\r\n<Bob>",
         {{{"<Ann>", "1.1.1.1"}, {"<Bob>", ""}, {}, {}, {}}}},
        {"a lone LF in a field reads as a space", "<Ann>\n\r\n1.1.1.1", {{{"<Ann> ", "1.1.1.1"}}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files::Write(h.dir / "QuibblyB.cfg", c.file));
        // Reset before each load so the check below shows that every load focuses the send window
        // exactly once.
        h.view.send_window_focused = 0;
        h.core->LoadUserButtons();
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(h.state.user_buttons.At(n), c.buttons[static_cast<size_t>(n - 1)]);
            EXPECT_EQ(h.view.button_captions[static_cast<size_t>(n - 1)],
                      c.buttons[static_cast<size_t>(n - 1)].caption);
        }
        EXPECT_EQ(h.view.send_window_focused, 1);
    }
}

// A second harness with its own folder loads the copied file. Both buttons, including the caption
// with spaces, must come back equal to the ones saved.
TEST_F(UserButtonsTest, SavedButtonsComeBack) {
    Assign("203.0.113.1", "<Ann>");
    Assign("203.0.113.2", "<B o b>");
    h.core->SaveUserButtons();
    MessengerHarness next;
    ASSERT_TRUE(files::Copy(h.dir / "QuibblyB.cfg", next.dir / "QuibblyB.cfg"));
    next.core->LoadUserButtons();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(next.state.user_buttons.At(n), h.state.user_buttons.At(n));
}

// ---- Alt+G ----

TEST_F(UserButtonsTest, PopulateButton) {
    // The entry is the first selected address-book line. A leading address followed by a bracketed
    // name fills a button with that name. A host name, or a letter anywhere in the address
    // columns, posts the error to the chat and fills nothing. Either way the busy flag must end
    // cleared.
    struct Case {
        const char* name;
        const char* entry;
        Captions captions;
        std::vector<std::string> chat;
    } cases[] = {
        {"address entry", "127.0.0.1      <localhost>", {"<localhost>", "", "", "", ""}, {}},
        {"host-name entry",
         "host.example.net",
         {"", "", "", "", ""},
         {"ERROR: For Alt+G - Pick an IP not a FQDN\r\n"}},
        {"a letter late in the address columns",
         "10.0.0.5     x <Bob>",
         {"", "", "", "", ""},
         {"ERROR: For Alt+G - Pick an IP not a FQDN\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        fresh.state.address_book.Assign({c.entry});
        fresh.state.address_book.SelectFirst();
        fresh.core->PopulateButton();
        EXPECT_EQ(fresh.view.button_captions, c.captions);
        EXPECT_EQ(fresh.view.chat_inserts, c.chat);
        EXPECT_FALSE(fresh.state.busy_flag);
    }
    // Runs the address case again on the fixture to check the stored address as well as the
    // caption.
    h.state.address_book.Assign({"127.0.0.1      <localhost>"});
    h.state.address_book.SelectFirst();
    h.core->PopulateButton();
    EXPECT_EQ(h.state.user_buttons.At(1), (UserButton{"<localhost>", "127.0.0.1"}));
}

// ---- Clearing ----

TEST_F(UserButtonsTest, ClearOneButton) {
    // Buttons 1 to 3 are loaded from the file and 4 is blank. When an answer is given, it is
    // queued for the confirmation question. With nullopt no answer is queued and no question may
    // be asked. Yes empties the button without a status message, No leaves it and reports the
    // cancel, and a blank button beeps with no question.
    struct Case {
        const char* name;
        int button;
        std::optional<bool> answer;  // nothing: no question may be asked
        Captions captions;
        const char* question_caption;
        const char* status;
        size_t beeps;
    } cases[] = {
        {"Yes empties it", 2, true, {"<Ann>", "", "<Cy>", "", ""}, "Button 2 Clear Request", "", 0},
        {"No keeps it",
         3,
         false,
         {"<Ann>", "<Bob>", "<Cy>", "", ""},
         "Button 3 Clear Request",
         "Clear Cancelled",
         0},
        {"a blank button beeps",
         4,
         std::nullopt,
         {"<Ann>", "<Bob>", "<Cy>", "", ""},
         nullptr,
         "This Button is Blank",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        ASSERT_TRUE(files::Write(fresh.dir / "QuibblyB.cfg",
                                 "<Ann>\r\n1.1.1.1\r\n<Bob>\r\n2.2.2.2\r\n<Cy>\r\n3.3.3.3"));
        fresh.core->LoadUserButtons();
        fresh.view.send_window_focused = 0;
        if (c.answer)
            fresh.view.book.answers.push_back(*c.answer);

        fresh.core->ClearUserButton(c.button);

        EXPECT_EQ(fresh.view.button_captions, c.captions);
        if (c.question_caption) {
            ASSERT_EQ(fresh.view.book.questions.size(), 1u);
            EXPECT_EQ(fresh.view.book.questions[0].text, "Are you Sure?");
            EXPECT_EQ(fresh.view.book.questions[0].caption, c.question_caption);
        } else {
            EXPECT_TRUE(fresh.view.book.questions.empty());
        }
        EXPECT_EQ(fresh.view.StatusText(), c.status);
        EXPECT_EQ(fresh.view.beeps.size(), c.beeps);
        EXPECT_GE(fresh.view.send_window_focused, 1);  // in every case
        EXPECT_FALSE(fresh.state.busy_flag);
        EXPECT_EQ(fresh.view.book.unexpected_questions, 0);
    }
}

// The contents are loaded straight from text, without using the file. The confirmation reads "Are
// you sure?", with a lower-case "sure", unlike the single-button "Sure". Button 1's address and
// button 2's caption serve as samples that the clear reached both fields.
TEST_F(UserButtonsTest, ClearAllButtons) {
    struct Case {
        const char* name;
        bool answer;
        const char* status;
        bool cleared;
    } cases[] = {
        {"Yes", true, "User Buttons cleared", true},
        {"No", false, "Request Cancelled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessengerHarness fresh;
        fresh.state.user_buttons.LoadFileText("<Ann>\r\n1.1.1.1\r\n<Bob>\r\n2.2.2.2");
        fresh.view.book.answers.push_back(c.answer);
        fresh.core->ClearUserButtons();
        EXPECT_EQ(fresh.view.book.questions,
                  (std::vector<FakeAddressBookView::Question>{
                      {"Are you sure?", "Request to Clear User Buttons"}}));
        EXPECT_EQ(fresh.view.StatusText(), c.status);
        EXPECT_EQ(fresh.state.user_buttons.At(1).address.empty(), c.cleared);
        EXPECT_EQ(fresh.state.user_buttons.At(2).caption.empty(), c.cleared);
        EXPECT_FALSE(fresh.state.busy_flag);
    }
}

}  // namespace
