// The RSA check behind VerifySignature through the Windows CryptoAPI (crypt32 decodes the key's
// DER, the RSA/AES provider hashes and verifies), which every Windows and Wine we run on has.
#include <windows.h>
// wincrypt.h builds on the types windows.h defines, and WIN32_LEAN_AND_MEAN leaves it out.
#include <wincrypt.h>

#include <string>

#include "common/signature.h"

namespace {

// Owns one CryptoAPI handle; 0 means none, as the API's failed calls leave it.
template <typename Handle, auto Destroy>
class Owned {
  public:
    Owned() = default;
    ~Owned() {
        if (handle_)
            Destroy(handle_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Handle get() const { return handle_; }
    Handle* out() { return &handle_; }

  private:
    Handle handle_ = 0;
};

void ReleaseProvider(HCRYPTPROV provider) {
    CryptReleaseContext(provider, 0);
}

using Provider = Owned<HCRYPTPROV, ReleaseProvider>;
using Key = Owned<HCRYPTKEY, CryptDestroyKey>;
using Hash = Owned<HCRYPTHASH, CryptDestroyHash>;

// Imports an RSA SubjectPublicKeyInfo; only RSA, as the native half accepts.
bool ImportRsaKey(HCRYPTPROV provider, std::string_view der, Key& key) {
    CERT_PUBLIC_KEY_INFO* info = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(
            X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, reinterpret_cast<const BYTE*>(der.data()),
            static_cast<DWORD>(der.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size))
        return false;
    const bool imported = std::string_view(info->Algorithm.pszObjId) == szOID_RSA_RSA &&
                          CryptImportPublicKeyInfo(provider, X509_ASN_ENCODING, info, key.out());
    LocalFree(info);
    return imported;
}

// The modulus length in bytes; 0 when unknown.
DWORD KeyBytes(const Key& key) {
    DWORD bits = 0;
    DWORD size = sizeof(bits);
    if (!CryptGetKeyParam(key.get(), KP_KEYLEN, reinterpret_cast<BYTE*>(&bits), &size, 0))
        return 0;
    return bits / 8;
}

}  // namespace

bool detail::VerifyRsaSha256(std::string_view data, std::string_view signature,
                             std::string_view public_key) {
    // DER lengths and file sizes beyond a DWORD are nothing a release can be.
    if (public_key.empty() || public_key.size() > MAXDWORD || data.size() > MAXDWORD)
        return false;
    // A verify-only context needs no key container and touches no user profile.
    Provider provider;
    if (!CryptAcquireContextA(provider.out(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return false;
    Key key;
    if (!ImportRsaKey(provider.get(), public_key, key) || signature.size() != KeyBytes(key))
        return false;
    Hash hash;
    static const BYTE kNothing = 0;
    const BYTE* bytes = data.empty() ? &kNothing : reinterpret_cast<const BYTE*>(data.data());
    if (!CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, hash.out()) ||
        !CryptHashData(hash.get(), bytes, static_cast<DWORD>(data.size()), 0))
        return false;
    // CryptoAPI takes the signature least significant byte first; OpenSSL writes it the other way.
    const std::string reversed(signature.rbegin(), signature.rend());
    return CryptVerifySignatureA(hash.get(), reinterpret_cast<const BYTE*>(reversed.data()),
                                 static_cast<DWORD>(reversed.size()), key.get(), nullptr,
                                 0) != FALSE;
}
