// The conversation as printed: wrapping, double spacing, printer measures and pages.
#include "messenger/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/line_split.h"

namespace {

// std::lround rounds halves away from zero, so 2.5 becomes 3 and 1.275 becomes 1; every measure
// and piece count below goes through it.
int Round(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

std::string Wrap(std::string_view text) {
    std::string result;
    for (const std::string& line : SplitCrLfLines(text)) {
        const std::string whole = line + std::string(kCrLf);
        const size_t n = whole.size();
        if (n < kPrintColumns) {
            result += whole;
        } else if (whole.find(' ') == std::string::npos) {
            // One piece more than the rounded count: the last pieces may be empty, and the
            // extra CR LF after the last one is taken off again.
            const size_t pieces =
                static_cast<size_t>(Round(static_cast<double>(n) / kPrintColumns)) + 1;
            // For a 100-character line without blanks, n is 102 with its CR LF, and 102 / 80
            // rounds to 1, so there are 2 pieces: 80 characters with an added CR LF, then the last
            // 22, which end in the line's own CR LF. min holds `from` at n when a piece starts
            // past the end, which gives an empty piece.
            for (size_t i = 0; i < pieces; ++i) {
                const size_t from = std::min(i * kPrintColumns, n);
                result += whole.substr(from, kPrintColumns);
                result += kCrLf;
            }
            result.resize(result.size() - kCrLf.size());
        } else {
            size_t count = 0;
            for (const char c : whole) {
                result += c;
                ++count;
                // The count includes the blank itself, so a blank in column 77 or later ends the
                // row and the count restarts. A row whose blanks all lie before column 77 is not
                // broken at all.
                if (c == ' ' && count >= kPrintBreakColumn) {
                    result += kCrLf;
                    count = 0;
                }
            }
        }
    }
    return result;
}

// Text after the last CR LF is dropped, and text without any CR LF gives an empty result.
std::string DoubleSpace(std::string_view text) {
    std::string result;
    size_t start = 0;
    for (size_t end = text.find(kCrLf); end != std::string_view::npos;
         end = text.find(kCrLf, start)) {
        result += text.substr(start, end - start);
        result += kCrLf;
        result += kCrLf;
        start = end + kCrLf.size();
    }
    return result;
}

PrintMetrics MeasurePrint(int32_t chat_font_height, int printer_dpi) {
    PrintMetrics m;
    // For a LOGFONT height of -13 at 600 dpi this gives 16 points and 16 x 600 / 72 = 133.33
    // units, so line_step is 138, font_height 153 and page_limit round(600 / 25.4 x 265) = 6260.
    // The absolute value is taken in 64 bits so that the lowest int32 value does not overflow.
    m.size_points =
        static_cast<int>(std::abs(static_cast<int64_t>(chat_font_height))) + kPrintSizeAllowance;
    m.dpi = printer_dpi != 0 ? printer_dpi : kDefaultPrinterDpi;
    const double size_units = static_cast<double>(m.size_points) * m.dpi / kPrintPointsPerInch;
    m.page_limit = Round(m.dpi / kMmPerInch * kPrintPageLengthMm);
    m.line_step = Round(size_units + kPrintLineGap);
    m.font_height = Round(size_units * kPrintFontScale);
    return m;
}

std::vector<std::vector<std::string>> PrintPages(std::string_view text,
                                                 const PrintMetrics& metrics) {
    std::vector<std::vector<std::string>> pages(1);
    int y = metrics.line_step;
    size_t start = 0;
    for (size_t end = text.find(kCrLf); end != std::string_view::npos;
         end = text.find(kCrLf, start)) {
        pages.back().emplace_back(text.substr(start, end - start));
        start = end + kCrLf.size();
        y += metrics.line_step;
        // With line_step 138 and page_limit 6260 a page takes 45 lines: after the 45th, y is 138 x
        // 46 = 6348.
        if (y > metrics.page_limit) {
            pages.emplace_back();
            y = metrics.line_step;
        }
    }
    // A page break after the last line leaves nothing for the last job to print.
    if (pages.back().empty())
        pages.pop_back();
    // Text without any CR LF gives no pages at all.
    return pages;
}
