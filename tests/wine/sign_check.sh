#!/usr/bin/env bash
# Signs a copy of a program as `make dist` does, with a throwaway code-signing certificate made
# here, and checks what a Windows user's machine would: the signature verifies against that
# certificate, and no longer does once one byte of the signed file has changed.
#   tests/wine/sign_check.sh FOLDER PROGRAM.exe   (Unix paths; the signed copy goes to FOLDER/signed)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$1
exe=$2
name=$(basename "$exe")
mkdir -p "$dir/signed"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/key.pem" -out "$dir/cert.pem" -days 2 \
  -subj "/CN=Quibbly throwaway test signer" -addext "keyUsage=critical,digitalSignature" \
  -addext "extendedKeyUsage=codeSigning" 2>/dev/null
password=throwaway-$$
openssl pkcs12 -export -inkey "$dir/key.pem" -in "$dir/cert.pem" -out "$dir/signer.p12" \
  -passout "pass:$password"
cp "$exe" "$dir/signed/$name"
QB_SIGN_PKCS12="$dir/signer.p12" QB_SIGN_PASSWORD="$password" bash "$root/tools/sign-exe.sh" \
  "$dir/signed/$name"

verify() { osslsigncode verify -CAfile "$dir/cert.pem" -in "$1" >"$dir/verify.txt" 2>&1; }
verify "$dir/signed/$name" || { echo "sign_check: the signed copy does not verify" >&2; cat "$dir/verify.txt" >&2; exit 1; }
cmp -s "$exe" "$dir/signed/$name" && { echo "sign_check: nothing was signed" >&2; exit 1; }

# One byte of the program's code, well inside the file, changed.
cp "$dir/signed/$name" "$dir/tampered.exe"
byte=$(od -An -tu1 -j 4096 -N 1 "$dir/tampered.exe" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$dir/tampered.exe" bs=1 seek=4096 conv=notrunc 2>/dev/null
if verify "$dir/tampered.exe"; then
  echo "sign_check: a changed file still verifies" >&2
  exit 1
fi
echo "sign_check: signed, verified, and refused once changed"
