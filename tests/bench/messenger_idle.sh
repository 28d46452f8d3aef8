#!/usr/bin/env bash
# Measures the messenger under Wine: time from process start to the first poll pass (splash off),
# then its idle processor use over a minute and its memory. Not a test: it prints figures.
#   tests/bench/messenger_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/win}; seconds=${2:-60}
source "$root/tools/wine-env.sh" "$build"
work=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; qb_stop; rm -rf "$work"; }
trap cleanup EXIT
qb_prepare_prefix
qb_start_xvfb
qb_warm_up

cp "$QB_BUILD_DIR/bin/quibbly.exe" "$work/"
# The installer's sample settings with the splash off (line 31 = 2) and ports of our own.
printf '%s\r\n' 554 749 289 731 299 731 694 438 471 438 55 90 System 13892862 BENCH 1 1 2 1 1 1 \
  -16 700 0 1 1 780000 60200 60201 2 2 0 1 0 128 1 0 0 >"$work/QuibblyD4.cfg"
port_file=$work/port
python3 "$root/tools/address_server.py" >"$port_file" & server=$!
for _ in $(seq 1 50); do [ -s "$port_file" ] && break; sleep 0.1; done
printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\n' "$(cat "$port_file")" >"$work/QuibblyHosts.ini"

title="Quibbly v6.04 - Serverless Popup Messenger 2012"
qbdrive() { wine "$QB_BUILD_DIR/bin/qbdrive.exe" "$@" 2>/dev/null; }
start=$(date +%s.%N)
(cd "$work" && wine ./quibbly.exe >/dev/null 2>&1 &)
ready=
for _ in $(seq 1 200); do
  if qbdrive --timeout 200 status "$title" 2>/dev/null | grep -q ' active on P'; then
    ready=$(date +%s.%N); break
  fi
done
[ -n "$ready" ] || { echo "bench: the messenger did not come up" >&2; exit 1; }
echo "start to first poll pass (splash off): $(echo "$ready - $start" | bc) s (includes the 2 s start-up pause and the address query's 3.5 s of pauses; polled every ~0.3 s)"

pid=$(pgrep -f 'quibbly.exe' | head -1)
server_pid=$(pgrep wineserver | head -1)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
tck=$(getconf CLK_TCK)
p0=$(ticks "$pid"); s0=$(ticks "$server_pid")
sleep "$seconds"
p1=$(ticks "$pid"); s1=$(ticks "$server_pid")
echo "idle over ${seconds} s: quibbly.exe $(echo "scale=2; ($p1 - $p0) * 100 / ($seconds * $tck)" | bc)% of one core, wineserver $(echo "scale=2; ($s1 - $s0) * 100 / ($seconds * $tck)" | bc)%"
awk '/^Rss|^Private_Clean|^Private_Dirty/ {printf "%s %s kB  ", $1, $2} END {print ""}' "/proc/$pid/smaps_rollup"
