// Random bytes from the system's generator (CNG); libgcrypt's own generator is not used here.
#include <windows.h>
// Needing windows.h first:
#include <bcrypt.h>

#include "common/crypto.h"

namespace crypto {

std::optional<std::string> RandomBytes(size_t size) {
    std::string bytes(size, '\0');
    if (size > 0 && !BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()),
                                                    static_cast<ULONG>(size),
                                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace crypto
