#!/usr/bin/env bash
# Saves a PNG of one window of a program running under Wine, on the current DISPLAY.
#   tools/screenshot.sh TITLE OUT.png
# TITLE is the window's exact title (qbdrive's rules: visible windows, waited for up to 10 s).
# The window's rectangle comes from `qbdrive rect` (run with wine: WINEPREFIX, WINEARCH, DISPLAY
# etc. are inherited), the picture from ImageMagick's `import -window root`, cropped to it: Wine's
# virtual desktop sits at 0,0 of the X root window, so Win32 screen coordinates are root
# coordinates. A window on top of it shows on the picture too.
# qbdrive.exe: $QBDRIVE, else $QB_BUILD_DIR/bin, else build/win/bin, else the newest under build/.
# Exit code 0 on success, 1 on failure (message on stderr).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TITLE OUT.png" >&2
  exit 1
fi
title=$1 out=$2
repo=$(cd "$(dirname "$0")/.." && pwd)

qbdrive=${QBDRIVE:-}
if [ -z "$qbdrive" ] && [ -n "${QB_BUILD_DIR:-}" ] && [ -f "$QB_BUILD_DIR/bin/qbdrive.exe" ]; then
  qbdrive=$QB_BUILD_DIR/bin/qbdrive.exe
fi
if [ -z "$qbdrive" ] && [ -f "$repo/build/win/bin/qbdrive.exe" ]; then
  qbdrive=$repo/build/win/bin/qbdrive.exe
fi
if [ -z "$qbdrive" ]; then
  qbdrive=$(ls -t "$repo"/build/*/bin/qbdrive.exe 2>/dev/null | head -n 1 || true)
fi
if [ -z "$qbdrive" ] || [ ! -f "$qbdrive" ]; then
  echo "screenshot: qbdrive.exe not found (build the Windows tree, or set QBDRIVE)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "screenshot: no DISPLAY" >&2
  exit 1
fi
command -v import >/dev/null || { echo "screenshot: ImageMagick's import is missing" >&2; exit 1; }

rect=$(wine "$qbdrive" rect "$title" | tr -d '\r') || {
  echo "screenshot: no window \"$title\"" >&2
  exit 1
}
read -r x y w h <<<"$rect"
if [ -z "${h:-}" ] || [ "$w" -le 0 ] || [ "$h" -le 0 ]; then
  echo "screenshot: unusable rectangle \"$rect\" of \"$title\"" >&2
  exit 1
fi
crop=$(printf '%dx%d%+d%+d' "$w" "$h" "$x" "$y")
if ! import -silent -window root -crop "$crop" +repage "$out"; then
  echo "screenshot: import failed" >&2
  exit 1
fi
