#!/usr/bin/env bash
# The messenger at rest against an idle Notepad, in one run and the same Wine prefix: each alone,
# SETTLE seconds after its window stands, then its processor ticks and the wineserver's over
# SECONDS, nothing arriving; the messenger once with its window shown and once hidden in the tray. Prints both and the ratio (process and wineserver together). Not a
# test: it prints figures.
#   tests/bench/messenger_vs_notepad.sh [BUILD_DIR] [SECONDS] [SETTLE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-60}
settle=${3:-60}
source "$here/messenger_bench.sh" "${1:-$here/../../build/win}" 60300

tck=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
percent() { echo "scale=2; $1 * 100 / ($seconds * $tck)" | bc; }
# measure PID: "PROCESS_TICKS SERVER_TICKS" over the measuring time.
measure() {
  local server p0 s0
  server=$(pgrep wineserver | head -1)
  sleep "$settle"
  p0=$(ticks "$1"); s0=$(ticks "$server")
  sleep "$seconds"
  echo "$(( $(ticks "$1") - p0 )) $(( $(ticks "$server") - s0 ))"
}

mb_start
read -r mp ms < <(measure "$mb_pid")
# Where it spends the day on a laptop: hidden in the tray (its close box puts it there).
qbdrive --timeout 1000 close "$mb_title" >/dev/null 2>&1 || true
read -r tp ts < <(measure "$mb_pid")
# The close box only hides the messenger in the tray: end its process.
kill "$mb_pid"
for _ in $(seq 1 50); do kill -0 "$mb_pid" 2>/dev/null || break; sleep 0.1; done
sleep 2

(wine notepad >/dev/null 2>&1 &)
qbdrive --timeout 30000 wait-window "Untitled - Notepad" >/dev/null
notepad_pid=$(pgrep -f 'notepad' | head -1)
read -r np ns < <(measure "$notepad_pid")
qbdrive close "Untitled - Notepad" >/dev/null || true

echo "over ${seconds} s, ${settle} s after start, nothing arriving (% of one core):"
echo "  messenger: quibbly.exe $(percent "$mp")%, wineserver $(percent "$ms")%, together $(percent $((mp + ms)))%"
echo "  messenger in the tray: quibbly.exe $(percent "$tp")%, wineserver $(percent "$ts")%, together $(percent $((tp + ts)))%"
echo "  notepad:   notepad.exe $(percent "$np")%, wineserver $(percent "$ns")%, together $(percent $((np + ns)))%"
echo "  ratio (together): $(echo "scale=2; ($mp + $ms) / ($np + $ns)" | bc), in the tray $(echo "scale=2; ($tp + $ts) / ($np + $ns)" | bc)"
