#!/usr/bin/env bash
# Measures the messenger under Wine: time from process start to the first poll pass (splash off),
# then its idle processor use over a minute and its memory. Not a test: it prints figures.
#   tests/bench/messenger_idle.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-60}
source "$here/messenger_bench.sh" "${1:-$here/../../build/win}" 60200
mb_start
echo "start to first poll pass (splash off): $(echo "$mb_ready_s - $mb_start_s" | bc) s (includes the 2 s start-up pause and the address query's 3.5 s of pauses; polled every ~0.3 s)"

server_pid=$(pgrep wineserver | head -1)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
tck=$(getconf CLK_TCK)
p0=$(ticks "$mb_pid"); s0=$(ticks "$server_pid")
sleep "$seconds"
p1=$(ticks "$mb_pid"); s1=$(ticks "$server_pid")
echo "idle over ${seconds} s: quibbly.exe $(echo "scale=2; ($p1 - $p0) * 100 / ($seconds * $tck)" | bc)% of one core, wineserver $(echo "scale=2; ($s1 - $s0) * 100 / ($seconds * $tck)" | bc)%"
awk '/^Rss|^Private_Clean|^Private_Dirty/ {printf "%s %s kB  ", $1, $2} END {print ""}' "/proc/$mb_pid/smaps_rollup"
