#!/usr/bin/env bash
# The messenger at rest against an idle Notepad, in one run and the same Wine prefix: each alone,
# SETTLE seconds after its window stands, then the processor time of its process and of the
# wineserver over SECONDS, nothing arriving; the messenger once with its window shown and once
# hidden in the tray. ROUNDS rounds, summed: the wineserver also serves Wine's own background
# processes, whose share wanders from minute to minute, and alternating evens that out. Prints
# the sums and the ratios (process and wineserver together). Not a test: it prints figures.
# With perf installed the times are read to the microsecond (perf stat task-clock), otherwise
# in the kernel's ticks from /proc.
#   tests/bench/messenger_vs_notepad.sh [BUILD_DIR] [SECONDS] [SETTLE] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-60}
settle=${3:-20}
rounds=${4:-2}
source "$here/messenger_bench.sh" "${1:-$here/../../build/win}" 60300

tck=$(getconf CLK_TCK)
ticks_ms() { awk -v t="$tck" '{print int(($14 + $15) * 1000 / t)}' "/proc/$1/stat"; }
# The wineserver of this prefix (another prefix may have one of its own).
prefix_server() {
  local pid
  for pid in $(pgrep wineserver); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"; return
    fi
  done
  pgrep wineserver | head -1
}
# measure PID: "PROCESS_MS SERVER_MS" of processor time over the measuring time.
measure() {
  local server p0 s0 pf sf
  server=$(prefix_server)
  sleep "$settle"
  if command -v perf >/dev/null; then
    pf=$(mktemp); sf=$(mktemp)
    perf stat -x, -e task-clock -p "$1" -o "$pf" -- sleep "$seconds" &
    perf stat -x, -e task-clock -p "$server" -o "$sf" -- sleep "$seconds"
    wait $!
    echo "$(awk -F, '/task-clock/ {print int($1)}' "$pf") $(awk -F, '/task-clock/ {print int($1)}' "$sf")"
    rm -f "$pf" "$sf"
  else
    p0=$(ticks_ms "$1"); s0=$(ticks_ms "$server")
    sleep "$seconds"
    echo "$(( $(ticks_ms "$1") - p0 )) $(( $(ticks_ms "$server") - s0 ))"
  fi
}

mp=0; ms=0; tp=0; ts=0; np=0; ns=0
for round in $(seq 1 "$rounds"); do
  mb_start
  read -r p s < <(measure "$mb_pid"); mp=$((mp + p)); ms=$((ms + s))
  # Where it spends the day on a laptop: hidden in the tray (its close box puts it there).
  qbdrive --timeout 1000 close "$mb_title" >/dev/null 2>&1 || true
  read -r p s < <(measure "$mb_pid"); tp=$((tp + p)); ts=$((ts + s))
  # The close box only hides the messenger in the tray: end its process.
  kill "$mb_pid"
  for _ in $(seq 1 50); do kill -0 "$mb_pid" 2>/dev/null || break; sleep 0.1; done
  sleep 2

  (wine notepad >/dev/null 2>&1 &)
  qbdrive --timeout 30000 wait-window "Untitled - Notepad" >/dev/null
  notepad_pid=$(pgrep -x notepad.exe | head -1)
  read -r p s < <(measure "$notepad_pid"); np=$((np + p)); ns=$((ns + s))
  qbdrive close "Untitled - Notepad" >/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$notepad_pid" 2>/dev/null || break; sleep 0.1; done
  echo "round $round: messenger $mp+$ms ms, in the tray $tp+$ts ms, notepad $np+$ns ms (sums so far)"
done

total=$((seconds * rounds * 1000))
percent() { echo "scale=3; $1 * 100 / $total" | bc; }
echo "over ${rounds} x ${seconds} s, ${settle} s after start, nothing arriving (% of one core):"
echo "  messenger: quibbly.exe $(percent "$mp")%, wineserver $(percent "$ms")%, together $(percent $((mp + ms)))%"
echo "  messenger in the tray: quibbly.exe $(percent "$tp")%, wineserver $(percent "$ts")%, together $(percent $((tp + ts)))%"
echo "  notepad:   notepad.exe $(percent "$np")%, wineserver $(percent "$ns")%, together $(percent $((np + ns)))%"
echo "  ratio (together): $(echo "scale=2; ($mp + $ms) / ($np + $ns)" | bc), in the tray $(echo "scale=2; ($tp + $ts) / ($np + $ns)" | bc)"
