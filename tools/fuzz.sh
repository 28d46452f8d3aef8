#!/usr/bin/env bash
# Runs the libFuzzer targets of build tree $1 for $2 seconds each over their corpora, one at a
# time; $3 names one target (empty: all). Prints one line per target,
#   NAME: N runs in S s, C crashes
# and exits non-zero when any target crashed, leaked, timed out, ran out of memory or broke an
# oracle. The seed corpora in tests/fuzz/corpus/ are only read; what a run adds goes to the
# tree's own corpus folders, what it finds to $1/artifacts/NAME/ and its log to $1/logs/NAME.log.
set -uo pipefail

tree=$1 seconds=$2 only=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=$(cd "$root/tests/fuzz/corpus" && ls)
if [ -n "$only" ]; then
  if [ ! -d "$root/tests/fuzz/corpus/$only" ]; then
    echo "fuzz: no target $only (targets: $(echo $targets))" >&2
    exit 2
  fi
  targets=$only
fi

status=0
for name in $targets; do
  exe=$tree/fuzz/${name}_fuzz
  work=$tree/corpus/$name
  artifacts=$tree/artifacts/$name
  log=$tree/logs/$name.log
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  start=$(date +%s.%N)
  "$exe" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  end=$(date +%s.%N)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  crashes=$(find "$artifacts" -type f | wc -l)
  if [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes=1; fi
  [ "$crashes" -eq 0 ] || status=1
  printf '%s: %s runs in %s s, %s crashes\n' "$name" "${runs:-0}" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')" "$crashes"
done
exit $status
