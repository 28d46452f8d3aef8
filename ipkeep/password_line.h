// The password line of an account file: protected for the current user, in a marked text form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ipkeep/secret_protector.h"

// Starts a protected password line; Base64 of the protected bytes follows. An older version
// wrote the password itself on the line, so the mark tells the two forms apart.
inline constexpr std::string_view kProtectedPasswordMark = "{QB-PROTECTED}";

// The line that stores `password`: empty for an empty password, otherwise the mark and the
// protected bytes. Should protection fail, the password is written in clear, the form every
// version reads, rather than lost.
std::string PasswordLine(std::string_view password, SecretProtector& protector);

// The password a stored line holds: a marked line unprotected, any other line taken as a clear
// password of an older version. Nothing when a marked line cannot be read back (damaged, or
// protected by another user).
std::optional<std::string> PasswordFromLine(std::string_view line, SecretProtector& protector);
