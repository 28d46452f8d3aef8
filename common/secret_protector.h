// `SecretProtector`: keeps a secret (an account password) readable only by the current user,
// and the marked text form in which programs store a protected secret in their files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class SecretProtector {
  public:
    virtual ~SecretProtector() = default;

    // Opaque bytes that only Unprotect, run by the same user, turns back into `secret`; nothing
    // when the secret cannot be protected now.
    virtual std::optional<std::string> Protect(std::string_view secret) = 0;

    // The secret that Protect turned into `blob`; nothing when the bytes are damaged or were
    // protected for another user or machine.
    virtual std::optional<std::string> Unprotect(std::string_view blob) = 0;
};

// The current Windows user's protection (CryptProtectData, secret_protector_win.cpp). Only the
// Windows build has it; native tests use FakeSecretProtector.
SecretProtector& UserSecretProtector();

// Starts a stored protected password; Base64 of the protected bytes follows. Older files hold
// the password itself, so the mark tells the two forms apart.
inline constexpr std::string_view kProtectedPasswordMark = "{QB-PROTECTED}";

// The text that stores `password`: empty for an empty password, otherwise the mark and the
// protected bytes. Should protection fail, the password is written in clear, the form every
// version reads, rather than lost.
std::string PasswordLine(std::string_view password, SecretProtector& protector);

// The password a stored text holds: a marked text unprotected, any other text taken as a clear
// password of an older version. Nothing when a marked text cannot be read back (damaged, or
// protected by another user).
std::optional<std::string> PasswordFromLine(std::string_view line, SecretProtector& protector);
