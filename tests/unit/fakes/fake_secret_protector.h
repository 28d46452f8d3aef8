// A `SecretProtector` for tests: a reversible scramble with a header, so that a protected text
// never equals the secret, and a switch that makes protection fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/secret_protector.h"

class FakeSecretProtector final : public SecretProtector {
  public:
    std::optional<std::string> Protect(std::string_view secret) override {
        if (fail_protect)
            return std::nullopt;
        std::string blob(kHeader);
        for (const char c : secret)
            blob += static_cast<char>(c ^ kKey);
        return blob;
    }

    std::optional<std::string> Unprotect(std::string_view blob) override {
        if (!blob.starts_with(kHeader))
            return std::nullopt;
        std::string secret;
        for (const char c : blob.substr(kHeader.size()))
            secret += static_cast<char>(c ^ kKey);
        return secret;
    }

    bool fail_protect = false;

  private:
    static constexpr std::string_view kHeader =
        "\x01\x02"
        "FAKE";
    static constexpr char kKey = 0x5A;
};
