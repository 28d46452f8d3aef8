#!/usr/bin/env bash
# How steady the Wine suites are: runs the whole Wine phase RUNS times in a row (each suite once,
# as make test does), every second run with the native tests running beside it over and over
# (load), and prints one line per run (its time, the load, the suites that failed and their
# failing cases) and, over all runs, the watchdog's longest answer time for each program.
# Not a test: it prints figures. Both trees must be built (make build).
#   tests/bench/wine_phase_runs.sh [RUNS] [WIN_BUILD_DIR] [NATIVE_BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-10}
win=$(cd "${2:-$root/build/win}" && pwd)
native=$(cd "${3:-$root/build/native}" && pwd)
out=$(mktemp -d)
echo "wine phase runs: logs in $out"

# Native tests over and over until the file STOP appears; each round is bounded by ctest's own
# time-outs, and the rounds by the Wine phase beside them.
load() {
  local round
  for round in $(seq 1 100); do
    [ -e "$out/STOP" ] && return
    (cd "$native" && ctest -j2 --timeout 300 >/dev/null 2>&1)
  done
}

failed_runs=0
for run in $(seq 1 "$runs"); do
  rm -f "$out/STOP"
  loaded=no
  if [ $((run % 2)) -eq 0 ]; then
    loaded=yes
    load &
    load_pid=$!
  fi
  start=$(date +%s)
  bash "$root/tools/wine-test.sh" "$win" >"$out/run-$run.log" 2>&1
  rc=$?
  took=$(($(date +%s) - start))
  if [ "$loaded" = yes ]; then
    touch "$out/STOP"
    wait "$load_pid"
  fi
  cp "$win/Testing/Temporary/LastTest.log" "$out/run-$run.detail.log"
  failures=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*$/\1/p' "$out/run-$run.log" |
    tr '\n' ' ')
  cases=$(grep -h '^\[  FAILED  \] [A-Za-z_]*\.[A-Za-z_]* (' "$out/run-$run.detail.log" |
    sed 's/^\[  FAILED  \] \([^ ]*\).*/\1/' | tr '\n' ' ')
  [ "$rc" -eq 0 ] || failed_runs=$((failed_runs + 1))
  printf 'run %2d: %4d s, load %-3s, %s%s\n' "$run" "$took" "$loaded" \
    "$([ "$rc" -eq 0 ] && echo "passed" || echo "FAILED: $failures")" "${cases:+ ($cases)}"
done
echo "runs with a failure: $failed_runs of $runs"
echo "the watchdog's longest answer per program, over all runs:"
cat "$out"/run-*.detail.log |
  sed -n 's/.*watchdog: \([^ ]*\) (pid [0-9]*): [0-9]* answers, the longest in \([0-9]*\) ms.*/\1 \2/p;
          s/.*(host . watch) \([^ ]*\) (pid [0-9]*): [0-9]* answers, the longest in \([0-9]*\) ms.*/\1 \2/p' |
  awk '{ if ($2 > most[$1]) most[$1] = $2 } END { for (p in most) printf "  %-22s %5d ms\n", p, most[p] }' |
  sort
grep -h "its window thread went" "$out"/run-*.detail.log | sort | uniq -c | sed 's/^/  stall: /'
