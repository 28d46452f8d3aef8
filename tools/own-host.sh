#!/usr/bin/env bash
# Runs one Wine suite on a test host of its own when run as root: a network namespace with only
# its loopback, a copy of the build tree's prepared Wine prefix, and that copy's wineserver inside
# the namespace (Wine makes its sockets in the wineserver, so its namespace is the one that
# counts), and an X display of its own (the copy's virtual desktop would otherwise cover what
# other suites show, and take its activation). Every suite so runs beside the others without
# seeing their windows, files or ports. Without root the suite runs as it is, in the shared
# prefix (and ctest runs suites of the same fixed ports one at a time).
#   tools/own-host.sh SUITE.exe [ARGS...]   (under tools/wine-test.sh: WINEPREFIX and DISPLAY set)
set -uo pipefail
suite=${1:?suite}; shift
if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null; then
  exec wine "$suite" "$@"
fi
: "${WINEPREFIX:?WINEPREFIX}"
ns="qbh$$"
work=$(mktemp -d)
prefix="$work/prefix"
xvfb=
in_host() { ip netns exec "$ns" env WINEPREFIX="$prefix" DISPLAY="$DISPLAY" "$@"; }
cleanup() {
  # The wineserver goes before its namespace, or it lives on nameless.
  [ -d "$prefix" ] && in_host wineserver -k >/dev/null 2>&1
  ip netns del "$ns" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "/etc/netns/$ns" "$work"
}
trap cleanup EXIT
# Xvfb picks a free display itself (-displayfd), so suites starting at once never share one.
( setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >/dev/null 2>&1 & echo $! >"$work/xvfb.pid" )
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ -s "$work/display" ]; then
  xvfb=$(cat "$work/xvfb.pid")
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
fi
[ -n "$xvfb" ] || { echo "own-host: could not start Xvfb" >&2; exit 1; }
ip netns add "$ns" || exit 1
ip -n "$ns" link set lo up
# Name look-ups stay on the host: the machine's own name is this host's loopback, as outside.
mkdir -p "/etc/netns/$ns"
echo "nameserver 127.0.0.1" >"/etc/netns/$ns/resolv.conf"
printf '127.0.0.1 localhost %s\n' "$(hostname)" >"/etc/netns/$ns/hosts"
cp -a "$WINEPREFIX" "$prefix"
in_host wineserver -p
in_host wine cmd /c exit </dev/null >/dev/null 2>&1
# A suite that hangs ends here, before ctest's own time-out kills this script, so that the
# clean-up still ends its programs, wineserver, namespace and display.
in_host timeout -k 10 "${QB_SUITE_SECONDS:-570}" wine "$suite" "$@"
