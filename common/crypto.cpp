// The cryptography of private messages on libgcrypt.
#include "common/crypto.h"

#include <gcrypt.h>

#include <algorithm>
#include <memory>

namespace crypto {

namespace {

// X25519's base point: u = 9, little-endian.
std::string BasePoint() {
    std::string point(kX25519KeySize, '\0');
    point[0] = 9;
    return point;
}

// The 32-byte little-endian result of X25519(scalar, point); libgcrypt clamps the scalar as
// RFC 7748 asks.
std::optional<std::string> MultiplyPoint(std::string_view scalar, std::string_view point) {
    // Both inputs must be exactly 32 bytes: gcry_ecc_mul_point takes bare pointers with no
    // lengths, so it reads a fixed 32 bytes from each.
    if (!Startup() || scalar.size() != kX25519KeySize || point.size() != kX25519KeySize)
        return std::nullopt;
    unsigned char result[kX25519KeySize] = {};
    const gcry_error_t error = gcry_ecc_mul_point(
        GCRY_ECC_CURVE25519, result, reinterpret_cast<const unsigned char*>(scalar.data()),
        reinterpret_cast<const unsigned char*>(point.data()));
    if (error)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(result), sizeof result);
}

// Deleter that lets unique_ptr close a libgcrypt cipher handle on every return path, including the
// early failures in GcmFor.
struct CipherCloser {
    void operator()(gcry_cipher_hd_t handle) const { gcry_cipher_close(handle); }
};
using Cipher = std::unique_ptr<std::remove_pointer_t<gcry_cipher_hd_t>, CipherCloser>;

// An AES-256-GCM handle with its key, nonce and associated data set.
Cipher GcmFor(std::string_view key, std::string_view nonce, std::string_view associated) {
    if (!Startup() || key.size() != kAesKeySize || nonce.size() != kGcmNonceSize)
        return nullptr;
    gcry_cipher_hd_t raw = nullptr;
    if (gcry_cipher_open(&raw, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0))
        return nullptr;
    // Wrapped before the set-up calls so that a failing setkey, setiv or authenticate still closes
    // the handle when nullptr is returned.
    Cipher cipher(raw);
    // Key, then nonce, then all associated data: GCM needs these in place before any encryption or
    // decryption call on the handle.
    if (gcry_cipher_setkey(raw, key.data(), key.size()) ||
        gcry_cipher_setiv(raw, nonce.data(), nonce.size()) ||
        gcry_cipher_authenticate(raw, associated.data(), associated.size())) {
        return nullptr;
    }
    return cipher;
}

}  // namespace

bool Startup() {
    // A function-local static runs the initialisation once, even with concurrent first callers,
    // and caches whether it succeeded.
    static const bool started = [] {
        // gcry_check_version must be the first libgcrypt call; it fails when the linked library is
        // older than the headers this was built with.
        if (!gcry_check_version(GCRYPT_VERSION))
            return false;
        // Nothing here needs locked memory, and asking for it prints warnings when it is not
        // granted.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        // Marks set-up as complete, which libgcrypt expects before its other functions are used.
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return started;
}

std::optional<std::string> X25519PublicKey(std::string_view secret_key) {
    return MultiplyPoint(secret_key, BasePoint());
}

std::optional<std::string> X25519SharedSecret(std::string_view secret_key,
                                              std::string_view their_public_key) {
    std::optional<std::string> shared = MultiplyPoint(secret_key, their_public_key);
    // Checked only after a successful multiplication; a wrong key size or library failure has
    // already returned nothing.
    if (shared && std::all_of(shared->begin(), shared->end(), [](char c) { return c == 0; }))
        return std::nullopt;
    return shared;
}

std::string Sha256(std::string_view data) {
    Startup();
    std::string digest(kSha256Size, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), data.data(), data.size());
    return digest;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    // On any failure (library start, open or key) the caller gets 32 zero bytes, never a shorter
    // string.
    std::string mac(kSha256Size, '\0');
    if (!Startup())
        return mac;
    gcry_md_hd_t md = nullptr;
    if (gcry_md_open(&md, GCRY_MD_SHA256, GCRY_MD_FLAG_HMAC))
        return mac;
    if (!gcry_md_setkey(md, key.data(), key.size())) {
        gcry_md_write(md, data.data(), data.size());
        // gcry_md_read returns a pointer into the handle, so the MAC is copied out before
        // gcry_md_close frees it.
        if (const unsigned char* result = gcry_md_read(md, GCRY_MD_SHA256))
            mac.assign(reinterpret_cast<const char*>(result), kSha256Size);
    }
    gcry_md_close(md);
    return mac;
}

std::string HkdfSha256(std::string_view input_key, std::string_view salt, std::string_view info,
                       size_t length) {
    const std::string zero_salt(kSha256Size, '\0');
    // HKDF-Extract: the salt is the HMAC key and the input key material is the message.
    const std::string pseudo_random_key = HmacSha256(salt.empty() ? zero_salt : salt, input_key);
    std::string output;
    std::string block;
    // HKDF-Expand: T(n) = HMAC(PRK, T(n-1) | info | n) with T(0) empty; a length of 40 runs
    // counters 1 and 2, builds 64 bytes and keeps the first 40. The 255-block cap limits output to
    // 8160 bytes.
    for (unsigned counter = 1; output.size() < length && counter <= 255; ++counter) {
        block =
            HmacSha256(pseudo_random_key, block + std::string(info) + static_cast<char>(counter));
        output += block;
    }
    output.resize(std::min(length, output.size()));
    return output;
}

std::optional<std::string> SealAesGcm(std::string_view key, std::string_view nonce,
                                      std::string_view associated, std::string_view plain) {
    Cipher cipher = GcmFor(key, nonce, associated);
    if (!cipher)
        return std::nullopt;
    std::string sealed(plain.size() + kGcmTagSize, '\0');
    // gcry_cipher_final marks the following encrypt call as the last one, which GCM needs before
    // the tag can be taken.
    if (gcry_cipher_final(cipher.get()) ||
        gcry_cipher_encrypt(cipher.get(), sealed.data(), plain.size(), plain.data(),
                            plain.size()) ||
        gcry_cipher_gettag(cipher.get(), sealed.data() + plain.size(), kGcmTagSize)) {
        return std::nullopt;
    }
    return sealed;
}

std::optional<std::string> OpenAesGcm(std::string_view key, std::string_view nonce,
                                      std::string_view associated, std::string_view sealed) {
    // Anything shorter than a tag cannot be a sealed text; this also keeps the subtraction below
    // from wrapping around.
    if (sealed.size() < kGcmTagSize)
        return std::nullopt;
    Cipher cipher = GcmFor(key, nonce, associated);
    if (!cipher)
        return std::nullopt;
    const size_t length = sealed.size() - kGcmTagSize;
    std::string plain(length, '\0');
    if (gcry_cipher_final(cipher.get()) ||
        gcry_cipher_decrypt(cipher.get(), plain.data(), length, sealed.data(), length) ||
        gcry_cipher_checktag(cipher.get(), sealed.data() + length, kGcmTagSize)) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace crypto
