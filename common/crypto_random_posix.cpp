// Random bytes from the kernel's generator (getrandom).
#include <sys/random.h>

#include <cerrno>

#include "common/crypto.h"

namespace crypto {

std::optional<std::string> RandomBytes(size_t size) {
    std::string bytes(size, '\0');
    size_t filled = 0;
    while (filled < size) {
        const ssize_t n = getrandom(bytes.data() + filled, size - filled, 0);
        // EINTR repeats the request; a short read advances `filled`, and the loop asks only for
        // the rest, for example 16 of 32 bytes and then 16 more.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        filled += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace crypto
