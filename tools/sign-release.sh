#!/usr/bin/env bash
# Signs a release of the messenger and writes the public key the messenger checks downloads with.
#
#   sign-release.sh new-key PRIVATE_KEY.pem          make a release key pair (RSA 3072)
#   sign-release.sh sign PRIVATE_KEY.pem FILE [SIG]  detached signature of FILE (default ./quibbly.sig)
#   sign-release.sh verify KEY.pem FILE SIG          check a signature (private or public key PEM)
#   sign-release.sh public-header KEY.pem [HEADER [NAME]]
#                                                    the public key as a C++ header (default
#                                                    common/release_key.h, constant kReleasePublicKey)
#   sign-release.sh placeholder-header [HEADER [NAME]]
#                                                    the header with no key: every download is refused
#
# The release private key lives outside this repository, on the release machine only; the tool
# refuses a private key kept inside the repository unless its name marks it as a test key.
# The server then offers the signed program as /ham/quibbly.txt and SIG as /ham/quibbly.sig.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

die() { echo "sign-release: $*" >&2; exit 1; }

# A private key inside the repository could be committed by accident; test keys are the exception.
check_private_key_place() {
    local full
    full="$(realpath -m "$1")"
    case "$full" in
        "$root"/*)
            case "$(basename "$full")" in
                test_*) ;;
                *) die "$1 is inside the repository; keep release keys outside it" ;;
            esac ;;
    esac
}

# Writes HEADER declaring NAME as the DER bytes read from stdin (none: an empty key).
write_header() {
    local header="$1" name="$2" tmp
    tmp="$(mktemp)"
    {
        echo "// The RSA public key (DER SubjectPublicKeyInfo) that downloaded upgrades must be signed with."
        echo "// Written by tools/sign-release.sh; change it with that tool, not by hand."
        local hex
        hex="$(od -An -v -tx1 | tr -s ' \n' ' ')"
        if [ -z "${hex// /}" ]; then
            echo "// Placeholder: no release key yet, so every downloaded upgrade is refused."
        fi
        echo "#pragma once"
        echo
        echo "#include <string_view>"
        echo
        echo "inline constexpr char ${name}Der[] ="
        # Every byte as \xNN, 16 to a line; an empty key is the empty string.
        if [ -z "${hex// /}" ]; then
            echo '    "";'
        else
            echo "$hex" | tr ' ' '\n' | grep -v '^$' | awk '
                { line = line "\\x" $1; n++ }
                n == 16 { print "    \"" line "\""; line = ""; n = 0 }
                END { if (n) print "    \"" line "\"" }' | sed '$ s/$/;/'
        fi
        echo "inline constexpr std::string_view ${name}(${name}Der,"
        echo "                                              sizeof(${name}Der) - 1);"
    } > "$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$header"
    echo "sign-release: wrote $header"
}

mode="${1:-}"
case "$mode" in
    new-key)
        [ $# -eq 2 ] || die "usage: $0 new-key PRIVATE_KEY.pem"
        [ -e "$2" ] && die "$2 exists; not overwriting a key"
        check_private_key_place "$2"
        (umask 077; openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:3072 -out "$2")
        echo "sign-release: wrote $2" ;;
    sign)
        { [ $# -ge 3 ] && [ $# -le 4 ]; } || die "usage: $0 sign PRIVATE_KEY.pem FILE [SIG]"
        [ -f "$2" ] || die "no key file $2"
        check_private_key_place "$2"
        [ -f "$3" ] || die "no file $3"
        sig="${4:-quibbly.sig}"
        openssl dgst -sha256 -sign "$2" -out "$sig" "$3"
        echo "sign-release: wrote $sig ($(wc -c < "$sig") bytes) for $3" ;;
    verify)
        [ $# -eq 4 ] || die "usage: $0 verify KEY.pem FILE SIG"
        pub="$(mktemp)"
        trap 'rm -f "$pub"' EXIT
        openssl pkey -in "$2" -pubout -out "$pub" 2>/dev/null || openssl pkey -pubin -in "$2" -out "$pub"
        openssl dgst -sha256 -verify "$pub" -signature "$4" "$3" ;;
    public-header)
        { [ $# -ge 2 ] && [ $# -le 4 ]; } || die "usage: $0 public-header KEY.pem [HEADER [NAME]]"
        header="${3:-$root/common/release_key.h}"
        name="${4:-kReleasePublicKey}"
        # A private key gives its public half; a public key PEM is taken as it is.
        { openssl pkey -in "$2" -pubout -outform DER 2>/dev/null ||
          openssl pkey -pubin -in "$2" -outform DER; } | write_header "$header" "$name" ;;
    placeholder-header)
        [ $# -le 3 ] || die "usage: $0 placeholder-header [HEADER [NAME]]"
        header="${2:-$root/common/release_key.h}"
        name="${3:-kReleasePublicKey}"
        : | write_header "$header" "$name" ;;
    *)
        sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
        exit 2 ;;
esac
