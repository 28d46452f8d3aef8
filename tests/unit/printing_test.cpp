// "&Print Chat": the chat shown as printed, the questions, the printer and what is restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/messenger_core_fixture.h"
#include "messenger/messenger.h"

namespace {

class PrintingTest : public MessengerCoreTest {
  protected:
    // These font settings are what every print job must carry. Height -13 at 600 dpi gives a line
    // step of 138 and a font height of 153.
    PrintingTest() {
        state.settings.face_name = "Arial";
        state.settings.font_height = -13;
        state.settings.font_weight = 700;
        state.settings.font_italic = 1;
        MakeCore();
    }
};

// With an empty chat, PrintChat beeps once and stops before the print-method question, leaving
// busy_flag clear.
TEST_F(PrintingTest, EmptyChatBeepsAndPrintsNothing) {
    core->PrintChat();
    EXPECT_EQ(view.beeps.size(), 1u);
    EXPECT_EQ(view.StatusText(), "Job Cancelled - Nothing to Print");
    EXPECT_TRUE(view.book.questions.empty());
    EXPECT_TRUE(view.printed.empty());
    EXPECT_FALSE(state.busy_flag);
}

// The chat is 100 x's and "bye" with no line end. Wrap splits it into 80 and 20 x's and appends
// the CR LF after "bye". The expected page lines hold no CR LF, and the double-spaced ones get an
// empty line after each line.
TEST_F(PrintingTest, AnswersAndPrinters) {
    const std::string chat = std::string(100, 'x') + "\r\nbye";
    const std::vector<std::string> single = {std::string(80, 'x'), std::string(20, 'x'), "bye"};
    const std::vector<std::string> doubled = {
        std::string(80, 'x'), "", std::string(20, 'x'), "", "bye", ""};
    using Answer = MessengerView::Answer;
    struct Case {
        const char* name;
        Answer answer;
        std::optional<int> printer_dpi;  // nothing: no printer or the dialog cancelled
        int on_top;
        const char* status;
        std::optional<std::vector<std::string>> page;  // the one page printed
    };
    // Cancel ends the job even though a printer answers. Yes means double spaced and No means
    // single. When no printer is given, no job is made. The last row's dpi of 0 is measured as
    // 600, so its metrics still give 138 and 153.
    const Case cases[] = {
        {"cancel: no printer at all", Answer::kCancel, 600, 2, "Print Job Canceled", std::nullopt},
        {"single spaced", Answer::kNo, 600, 2, "Text Sent to Print Que", single},
        {"double spaced", Answer::kYes, 600, 2, "Text Sent to Print Que", doubled},
        {"no printer", Answer::kNo, std::nullopt, 2, "No Printer Found or Canceled", std::nullopt},
        {"on top leaves the band for the dialog", Answer::kNo, 0, 1, "Text Sent to Print Que",
         single},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.chat = chat;
        view.printed.clear();
        view.book.questions.clear();
        view.on_top.reset();
        view.events().clear();
        // Each round resets the view's records, so one case's events, questions and jobs do not
        // carry into the next.
        view.three_way_answers = {c.answer};
        view.printer_dpi = c.printer_dpi;
        state.settings.on_top = c.on_top;

        core->PrintChat();

        ASSERT_EQ(view.book.questions.size(), 1u);
        EXPECT_EQ(view.book.questions[0].caption, "Print method");
        EXPECT_EQ(view.book.questions[0].text,
                  "CAUTION: If you have NO Printer - Click Cancel NOW\r\n"
                  "OR To Print Double Spaced - click YES -or- click NO");
        // While the question stood, the window showed the text as it would be printed.
        EXPECT_NE(std::find(view.events().begin(), view.events().end(),
                            "chat: " + std::string(80, 'x') + "\r\n" + std::string(20, 'x') +
                                "\r\nbye\r\n\r\n"),
                  view.events().end());
        // Afterwards the conversation is back, with the line end every chat line gets.
        EXPECT_EQ(view.chat, chat + "\r\n");
        EXPECT_EQ(view.StatusText(), c.status);
        // The wrapped text is only a few lines, far under 45, so exactly one page is expected.
        if (c.page) {
            ASSERT_EQ(view.printed.size(), 1u);
            const PrintJob& job = view.printed[0];
            EXPECT_EQ(job.pages, std::vector<std::vector<std::string>>{*c.page});
            EXPECT_EQ(job.metrics.line_step, 138);
            EXPECT_EQ(job.metrics.font_height, 153);
            EXPECT_EQ(job.face, "Arial");
            EXPECT_EQ(job.weight, 700);
            EXPECT_EQ(job.italic, 1);
        } else {
            EXPECT_TRUE(view.printed.empty());
        }
        // A topmost window steps out of the band for the dialog and comes back; another one
        // keeps its place.
        if (c.on_top == 1) {
            // The three events must come in order: "not on top", then "print dialog", then "on
            // top". Each search starts from the previous match.
            const auto& e = view.events();
            const auto out = std::find(e.begin(), e.end(), "not on top");
            const auto dialog = std::find(out, e.end(), "print dialog");
            EXPECT_NE(std::find(dialog, e.end(), "on top"), e.end());
        } else {
            // With on_top 2, the core must never set the topmost state, so it stays empty.
            EXPECT_FALSE(view.on_top.has_value());
        }
        EXPECT_FALSE(state.busy_flag);
    }
}

}  // namespace
