// Printing the conversation: the print dialog, then each page as a document of its own.
#include "messenger/win/chat_printer.h"

#include <commdlg.h>

#include <string>

#include "messenger/texts.h"

using namespace quibbly;

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// The print dialog's answer: its device context and the resolution its settings name.
struct PrinterChoice {
    HDC dc = nullptr;
    int dpi = 0;
};

// With PD_RETURNDEFAULT the default printer's DC is returned without showing a dialog; the DEVMODE
// and DEVNAMES handles are freed on every path, so only the DC is the caller's to delete.
std::optional<PrinterChoice> AskPrinter(HWND owner, DWORD flags) {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.Flags = flags | PD_RETURNDC;
    if (!PrintDlgA(&dialog) || !dialog.hDC) {
        if (dialog.hDevMode)
            GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames)
            GlobalFree(dialog.hDevNames);
        return std::nullopt;
    }
    // dpi stays 0 when the driver names no Y resolution, and Choose passes that 0 on to its
    // caller.
    PrinterChoice choice{dialog.hDC, 0};
    if (dialog.hDevMode) {
        if (const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(dialog.hDevMode))) {
            if (mode->dmFields & DM_YRESOLUTION)
                choice.dpi = mode->dmYResolution;
            GlobalUnlock(dialog.hDevMode);
        }
        GlobalFree(dialog.hDevMode);
    }
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return choice;
}

// Each page is a print document of its own, from StartDocA to EndDoc, so several pages reach the
// spooler as separate jobs.
void PrintPage(HDC dc, const std::vector<std::string>& lines, const PrintJob& job) {
    const std::string name(kPrintDocumentName);
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    // When StartDocA fails the page is skipped, and Print still deletes the DC.
    if (StartDocA(dc, &document) <= 0)
        return;
    StartPage(dc);
    LOGFONTA font{};
    font.lfHeight = job.metrics.font_height;
    font.lfWeight = job.weight;
    font.lfItalic = static_cast<BYTE>(job.italic);
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, job.face.c_str(), LF_FACESIZE);
    HFONT printer_font = CreateFontIndirectA(&font);
    HGDIOBJ old_font = printer_font ? SelectObject(dc, printer_font) : nullptr;
    SetTextColor(dc, kInk);
    SetBkColor(dc, kPaper);
    // The first line sits one step below the page top: a line_step of 100 puts lines at 100, 200,
    // 300.
    int y = job.metrics.line_step;
    for (const std::string& line : lines) {
        TextOutA(dc, kPrintLeftMargin, y, line.c_str(), static_cast<int>(line.size()));
        y += job.metrics.line_step;
    }
    EndPage(dc);
    EndDoc(dc);
    // The old font is selected back in before the new one is deleted, because a font still
    // selected into a DC must not be deleted.
    if (old_font)
        SelectObject(dc, old_font);
    if (printer_font)
        DeleteObject(printer_font);
}

}  // namespace

// Only a DC from Choose that Print has not yet taken is deleted here; Print takes it by clearing
// chosen_.
ChatPrinter::~ChatPrinter() {
    if (chosen_)
        DeleteDC(chosen_);
}

// A repeated Choose deletes the DC it kept earlier before asking again.
std::optional<int> ChatPrinter::Choose(HWND owner) {
    if (chosen_)
        DeleteDC(chosen_);
    chosen_ = nullptr;
    const std::optional<PrinterChoice> choice = AskPrinter(owner, 0);
    if (!choice)
        return std::nullopt;
    chosen_ = choice->dc;
    return choice->dpi;
}

void ChatPrinter::Print(const PrintJob& job) {
    for (size_t page = 0; page < job.pages.size(); ++page) {
        HDC dc = nullptr;
        // The first page uses the DC from the dialog; each later page gets a fresh default-printer
        // DC with no dialog and no warning.
        if (page == 0) {
            dc = chosen_;
            chosen_ = nullptr;
        } else if (const std::optional<PrinterChoice> next =
                       AskPrinter(nullptr, PD_RETURNDEFAULT | PD_NOWARNING)) {
            dc = next->dc;
        }
        // A page with no DC, such as the first when Choose failed or was never called, is skipped.
        if (!dc)
            continue;
        PrintPage(dc, job.pages[page], job);
        DeleteDC(dc);
    }
}
