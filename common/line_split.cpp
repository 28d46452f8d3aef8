// CR LF line handling of the suite's text files: only the pair CR LF ends a line.
#include "common/line_split.h"

// "a\r\nb" gives "a" and "b"; "a\r\n" gives only "a", because the loop stops once pos reaches the
// end of the data.
std::vector<std::string> SplitCrLfLines(std::string_view data) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t end = data.find(kCrLf, pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(data.substr(pos));
            break;
        }
        lines.emplace_back(data.substr(pos, end - pos));
        pos = end + kCrLf.size();
    }
    return lines;
}

// For "a\r\nb\r\n" and n = 3, both pairs are skipped, pos reaches the end and the result is empty;
// n = 2 gives "b".
std::string LineAt(std::string_view data, int n) {
    if (n < 1) return {};
    size_t pos = 0;
    for (int i = 1; i < n; ++i) {
        const size_t end = data.find(kCrLf, pos);
        if (end == std::string_view::npos) return {};
        pos = end + kCrLf.size();
    }
    const size_t end = data.find(kCrLf, pos);
    return std::string(end == std::string_view::npos ? data.substr(pos)
                                                      : data.substr(pos, end - pos));
}

// JoinCrLfLines(SplitCrLfLines(d)) gives back d whenever d is empty or ends in CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += kCrLf;
    }
    return out;
}
