// `SecretProtector` for the current Windows user: CryptProtectData and CryptUnprotectData.
#include <windows.h>
// wincrypt.h needs windows.h before it.
#include <wincrypt.h>

#include "common/secret_protector.h"

namespace {

// Frees what the Crypt functions allocated for their output.
class LocalBlob {
  public:
    LocalBlob() = default;
    ~LocalBlob() {
        if (blob.pbData)
            LocalFree(blob.pbData);
    }
    LocalBlob(const LocalBlob&) = delete;
    LocalBlob& operator=(const LocalBlob&) = delete;

    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    }

    DATA_BLOB blob{0, nullptr};
};

DATA_BLOB InputOf(std::string_view bytes) {
    DATA_BLOB in;
    in.cbData = static_cast<DWORD>(bytes.size());
    // The functions only read their input; the cast is the API's, not a write.
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return in;
}

class UserProtector final : public SecretProtector {
  public:
    std::optional<std::string> Protect(std::string_view secret) override {
        DATA_BLOB in = InputOf(secret);
        LocalBlob out;
        // No prompt may ever appear: programs also save when they close unattended.
        if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &out.blob)) {
            return std::nullopt;
        }
        return out.Bytes();
    }

    std::optional<std::string> Unprotect(std::string_view blob) override {
        DATA_BLOB in = InputOf(blob);
        LocalBlob out;
        if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                &out.blob)) {
            return std::nullopt;
        }
        return out.Bytes();
    }
};

}  // namespace

SecretProtector& UserSecretProtector() {
    static UserProtector protector;
    return protector;
}
