// Finding a whole word in the conversation, and positions in the rich-text control.
#include "messenger/text_search.h"

#include "common/line_split.h"

namespace {

// Letters and digits of Windows-1252: ASCII ones and the accented letters from 0xC0 on.
bool IsWordChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z'))
        return true;
    return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
}

// Upper and lower case as one: a-z, and the accented letters 0xE0-0xFE (but 0xF7, a sign).
unsigned char Folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z')
        return static_cast<unsigned char>(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return static_cast<unsigned char>(byte - 0x20);
    return byte;
}

bool MatchesAt(std::string_view text, std::string_view word, size_t at) {
    for (size_t i = 0; i < word.size(); ++i) {
        if (Folded(text[at + i]) != Folded(word[i]))
            return false;
    }
    return true;
}

}  // namespace

std::optional<size_t> FindWholeWord(std::string_view text, std::string_view word, size_t from) {
    if (word.empty() || word.size() > text.size())
        return std::nullopt;
    for (size_t at = from; at + word.size() <= text.size(); ++at) {
        if (!MatchesAt(text, word, at))
            continue;
        const bool starts = at == 0 || !IsWordChar(text[at - 1]);
        const size_t end = at + word.size();
        const bool ends = end == text.size() || !IsWordChar(text[end]);
        if (starts && ends)
            return at;
    }
    return std::nullopt;
}

size_t ControlPosition(std::string_view text, size_t index) {
    size_t position = index;
    for (size_t at = text.find(kCrLf); at != std::string_view::npos && at + 1 < index;
         at = text.find(kCrLf, at + kCrLf.size())) {
        --position;
    }
    return position;
}
