// Detached release signatures: RSA (PKCS#1 v1.5) with SHA-256 over a whole file, checked with the
// platform's own cryptography (CryptoAPI on Windows, OpenSSL in the native tests).
#pragma once

#include <string_view>

// True only when `signature` (the raw big-endian bytes that `openssl dgst -sha256 -sign` writes,
// as long as the key's modulus) is a valid signature of `data` under `public_key`, an RSA public
// key as DER SubjectPublicKeyInfo. Any malformed key or signature, or a key of another kind,
// gives false.
bool VerifySignature(std::string_view data, std::string_view signature,
                     std::string_view public_key);

namespace detail {
// True when `der` is exactly one DER element: its header's length covers the rest, to the byte.
// The Windows decoder ignores bytes after the key; we want the key we built in and nothing else.
bool IsOneDerElement(std::string_view der);

// The platform half: the RSA PKCS#1 v1.5 SHA-256 check itself (signature_win / signature_posix).
bool VerifyRsaSha256(std::string_view data, std::string_view signature,
                     std::string_view public_key);
}  // namespace detail
