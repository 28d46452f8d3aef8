#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing the suite; with "fuzz",
# also clang and its libFuzzer runtime for `make fuzz`.
# Idempotent: each package is installed only when missing. Run as root (or with sudo available).
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  touch /tmp/.quibbly-apt-stale
fi

for p in cmake ninja-build pkg-config g++ make googletest g++-mingw-w64-i686-posix wine wine32:i386 \
         fonts-wine xvfb xauth imagemagick x11-utils iproute2 util-linux python3 pulseaudio \
         pulseaudio-utils sox libssl-dev libsodium-dev openssl ccache redis-server \
         libhiredis-dev dpkg-dev lintian scdoc icoutils systemd file man-db libgcrypt20-dev \
         libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev tcpdump osslsigncode redis-sentinel; do
  have "$p" || need+=("$p")
done
if [ "${1:-}" = fuzz ]; then
  for p in clang libclang-rt-14-dev; do have "$p" || need+=("$p"); done
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # Nothing here needs dpkg's fsync after every file: a fresh machine installs in far less time.
  $SUDO apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io \
    "${need[@]}"
fi
rm -f /tmp/.quibbly-apt-stale
