// The chat window's size limit: where the oldest lines are cut.
#include "messenger/chat_limit.h"

size_t ChatTrimLength(std::string_view head, size_t at_least) {
    if (at_least == 0)
        return 0;
    if (at_least >= head.size())
        return head.size();
    const size_t end = head.find_first_of("\r\n", at_least - 1);
    if (end == std::string_view::npos)
        return head.size();
    if (head[end] == '\r' && end + 1 < head.size() && head[end + 1] == '\n')
        return end + 2;
    return end + 1;
}
