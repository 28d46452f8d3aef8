// How much text the `ChatWindow` keeps: a flood of messages must not grow it without end.
#pragma once

#include <cstddef>
#include <string_view>

#include "messenger/datagram.h"

// Past this many characters the oldest lines go from the top of the chat, down to
// kChatTextKept, so that a trim (which redraws the control) happens once per 20,000 characters,
// not once per line. Auto Record has them in the screen file already. The figure is small
// because a long line costs a wrapping rich edit control far more than its characters: under
// Wine one 8 KB line with word wrap on holds about 10 MB, and a flood of such lines must still
// leave the program well inside its address space.
inline constexpr size_t kChatTextLimit = 80'000;
inline constexpr size_t kChatTextKept = 60'000;
// What the control itself is told it may hold (a rich edit control takes 32,767 characters
// unless told otherwise, and drops what is added past that): the limit with ample room.
inline constexpr size_t kChatControlLimit = 2 * kChatTextLimit;
// How far past the cut a line end is looked for: a received line is one datagram and its stamp.
inline constexpr size_t kChatLineEndSearch = 2 * kMaxDatagram;

// The characters to remove from the top of the chat whose first characters are `head`: at
// least `at_least`, and on to the end of the line the cut falls in (CR, LF or CR LF), so the
// chat starts on a line of its own. All of `head` when no line ends there.
size_t ChatTrimLength(std::string_view head, size_t at_least);
