// The conversation as printed: wrapped to 80 columns, optionally double-spaced, measured in the
// printer's units and cut into pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kPrintColumns = 80;      // lines without blanks are cut at this width
inline constexpr size_t kPrintBreakColumn = 77;  // lines with blanks break at a blank from here
inline constexpr double kPrintPageLengthMm = 265;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPrintFontScale = 1.15;
inline constexpr int kPrintLineGap = 5;         // device units between two lines
inline constexpr int kPrintLeftMargin = 75;     // device units
inline constexpr int kDefaultPrinterDpi = 600;  // for a printer that does not tell
inline constexpr int kPrintPointsPerInch = 72;
inline constexpr int kPrintSizeAllowance = 3;  // points added to the chat font's height

// The text for 80 columns, every line ending in CR LF: a line shorter than 80 (with its CR LF)
// stays; a longer one without blanks is cut into 80-character pieces; a longer one with blanks
// breaks after each blank that reaches column 77 or beyond.
std::string Wrap(std::string_view text);

// Every CR LF-ended line followed by an empty line.
std::string DoubleSpace(std::string_view text);

// Sizes of a print run in the printer's device units.
struct PrintMetrics {
    int size_points = 0;  // the chat font's height + 3
    int dpi = 0;          // the printer's vertical resolution, 600 when it gave none
    int page_limit = 0;   // lines go on while y stays at or below this
    int line_step = 0;    // from one line's y to the next; also the first line's y
    int font_height = 0;  // the printer font's height

    bool operator==(const PrintMetrics&) const = default;
};

// `chat_font_height` is the chat font's LOGFONT height (negative for a character height);
// `printer_dpi` what the printer reports (0 when it does not).
PrintMetrics MeasurePrint(int32_t chat_font_height, int printer_dpi);

// The CR LF-ended lines of `text` (without their CR LF) page by page: a page takes lines while
// the next line's y (line_step, 2 x line_step, ...) has not passed the page limit. A rest
// without CR LF is not printed.
std::vector<std::vector<std::string>> PrintPages(std::string_view text,
                                                 const PrintMetrics& metrics);

// One print run as the printer draws it: every page its own document, each line at
// (kPrintLeftMargin, y) in black on white, y starting at `metrics.line_step`.
struct PrintJob {
    std::vector<std::vector<std::string>> pages;
    PrintMetrics metrics;
    // The printer font: the chat font's face, weight and italic, `metrics.font_height` high.
    std::string face;
    int32_t weight = 0;
    int32_t italic = 0;
};
