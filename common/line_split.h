// CR LF line handling of the suite's text files: only the pair CR LF ends a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kCrLf = "\r\n";

// The lines of a file: a final CR LF gives no extra line, a last line without CR LF is still a
// line, empty data gives no line at all. A lone CR or LF is an ordinary character.
std::vector<std::string> SplitCrLfLines(std::string_view data);

// Line n (counted from 1) of a file: the text between the (n-1)-th and the n-th CR LF. When the
// data holds exactly n-1 CR LF pairs, line n is the rest of the data; when fewer, it is empty.
std::string LineAt(std::string_view data, int n);

// Every line followed by CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines);
