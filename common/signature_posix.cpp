// The RSA check behind VerifySignature through OpenSSL, for the native build.
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

#include "common/signature.h"

namespace {

// These deleters let the unique_ptrs free the OpenSSL objects on every early return.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

bool detail::VerifyRsaSha256(std::string_view data, std::string_view signature,
                             std::string_view public_key) {
    const auto* der = reinterpret_cast<const unsigned char*>(public_key.data());
    // d2i_PUBKEY moves `next` past the bytes it parsed, so comparing `next` with the end shows
    // whether any bytes were left over.
    const unsigned char* next = der;
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        d2i_PUBKEY(nullptr, &next, static_cast<long>(public_key.size())));
    // Trailing bytes after the key mean it is not the key we built in.
    if (!key || next != der + public_key.size() || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return false;
    // For an RSA key, EVP_PKEY_get_size is the modulus length in bytes, so a signature that is
    // shorter or longer is refused before any hashing.
    if (signature.size() != static_cast<size_t>(EVP_PKEY_get_size(key.get())))
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // key_context belongs to `context` and is freed along with it.
    EVP_PKEY_CTX* key_context = nullptr;
    if (!context ||
        EVP_DigestVerifyInit(context.get(), &key_context, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(key_context, RSA_PKCS1_PADDING) != 1)
        return false;
    // Only a result of 1 counts as valid; 0 and negative error results both give false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}
