#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (osslsigncode, SHA-256), with the code-signing
# key and certificate of the PKCS#12 file that QB_SIGN_PKCS12 names and whose password is in
# QB_SIGN_PASSWORD. The password reaches osslsigncode through a file only this user can read,
# never on a command line.
#   QB_SIGN_PKCS12=signer.p12 QB_SIGN_PASSWORD=... tools/sign-exe.sh FILE.exe...
set -euo pipefail
: "${QB_SIGN_PKCS12:?sign-exe: QB_SIGN_PKCS12 must name the PKCS#12 file of the signing key}"
[ -f "$QB_SIGN_PKCS12" ] || { echo "sign-exe: no file $QB_SIGN_PKCS12" >&2; exit 1; }
pass=$(umask 077 && mktemp)
trap 'rm -f "$pass"' EXIT
printf '%s' "${QB_SIGN_PASSWORD:-}" >"$pass"
for exe in "$@"; do
  rm -f "$exe.signing"
  osslsigncode sign -pkcs12 "$QB_SIGN_PKCS12" -readpass "$pass" -h sha256 -n "Quibbly" \
    -in "$exe" -out "$exe.signing" >/dev/null
  mv "$exe.signing" "$exe"
done
