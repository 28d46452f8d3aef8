// The RSA public key (DER SubjectPublicKeyInfo) that downloaded upgrades must be signed with.
// Written by tools/sign-release.sh; change it with that tool, not by hand.
// Placeholder: no release key yet, so every downloaded upgrade is refused.
#pragma once

#include <string_view>

inline constexpr char kReleasePublicKeyDer[] =
    "";
inline constexpr std::string_view kReleasePublicKey(kReleasePublicKeyDer,
                                              sizeof(kReleasePublicKeyDer) - 1);
