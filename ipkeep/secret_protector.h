// `SecretProtector`: keeps a secret (the account password) readable only by the current user.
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
