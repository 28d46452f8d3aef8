// The marked text form of a protected password.
#include "common/secret_protector.h"

#include "common/base64.h"

// An empty password stays empty; when Protect fails the password is written plain, without the
// mark, which PasswordFromLine reads back as it is.
std::string PasswordLine(std::string_view password, SecretProtector& protector) {
    if (password.empty())
        return {};
    const std::optional<std::string> blob = protector.Protect(password);
    if (!blob)
        return std::string(password);
    return std::string(kProtectedPasswordMark) + Base64Encode(*blob);
}

// A line without the mark is a plain password; bad Base64 gives nullopt, otherwise Unprotect's
// answer is passed on.
std::optional<std::string> PasswordFromLine(std::string_view line, SecretProtector& protector) {
    if (!line.starts_with(kProtectedPasswordMark))
        return std::string(line);
    const std::optional<std::string> blob =
        Base64Decode(line.substr(kProtectedPasswordMark.size()));
    if (!blob)
        return std::nullopt;
    return protector.Unprotect(*blob);
}
