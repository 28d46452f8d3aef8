// "&Print Chat": the conversation wrapped to 80 columns, shown as printed, then printed page by
// page, each page its own print job.
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/print_layout.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

// The chat window holding `text` again, in the pane's text colour.
void ShowInChat(Messenger& core, MessengerView& view, const std::string& text) {
    view.ClearChatWindow();
    core.AppendChatLine(text);
}

}  // namespace

void Messenger::PrintChat() {
    BusyScope busy(state_.busy_flag);
    const std::string original = view_.ChatWindowText();
    if (original.empty()) {
        StatusBeep(Text(kNothingToPrint));
        return;
    }
    view_.ShowStatus(Text(kPrinting));
    std::string printed = Wrap(original);
    ShowInChat(*this, view_, printed);

    switch (view_.AskYesNoCancel(Text(kPrintMethodQuestion), Text(kPrintMethodCaption))) {
        case MessengerView::Answer::kCancel:
            ShowInChat(*this, view_, original);
            view_.ShowStatus(Text(kPrintCanceled));
            return;
        case MessengerView::Answer::kYes:
            printed = DoubleSpace(printed);
            break;
        case MessengerView::Answer::kNo:
            break;
    }

    // The print dialog must not open behind a topmost window.
    const bool on_top = state_.settings.on_top == 1;
    if (on_top)
        view_.SetOnTop(false);
    const std::optional<int> dpi = view_.ChoosePrinter();
    if (on_top)
        view_.SetOnTop(true);
    if (!dpi) {
        view_.ShowStatus(Text(kNoPrinter));
        ShowInChat(*this, view_, original);
        return;
    }

    const Settings& s = state_.settings;
    PrintJob job;
    job.metrics = MeasurePrint(s.font_height, *dpi);
    job.pages = PrintPages(printed, job.metrics);
    job.face = s.face_name;
    job.weight = s.font_weight;
    job.italic = s.font_italic;
    view_.Print(job);

    ShowInChat(*this, view_, original);
    view_.ShowStatus(Text(kPrintSent));
}
