#!/usr/bin/env bash
# What `make test` does: set-up, both builds, the native tests, the Wine suites, then the Debian
# packages, each phase timed. Ends with one line per phase, the five slowest suites and the
# ctest counts of both trees; non-zero when a phase fails.
#   tools/test.sh NATIVE_BUILD_DIR WIN_BUILD_DIR PACKAGE_BUILD_DIR
set -uo pipefail
cd "$(dirname "$0")/.."
native=${1:?native build folder}; win=${2:?Windows build folder}; pkg=${3:?package build folder}
make_=${MAKE:-make}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
phases=()
status=0

# phase_line NAME START_NS RC [NOTE]: the summary's line for a phase that started at START_NS.
phase_line() {
  printf '%-16s %5d s%s%s' "$1:" $((($(date +%s%N) - $2 + 500000000) / 1000000000)) \
    "$([ "$3" -eq 0 ] || echo "  FAILED")" "${4:+  ($4)}"
}

# phase NAME COMMAND...: runs it, keeps its output for the summary, notes its time.
phase() {
  local name=$1; shift
  local start rc
  start=$(date +%s%N)
  "$@" 2>&1 | tee -a "$out/log"
  rc=${PIPESTATUS[0]}
  phases+=("$(phase_line "$name" "$start" "$rc")")
  [ "$rc" -eq 0 ] || status=1
  return "$rc"
}

summary() {
  echo "== phases"
  printf '%s\n' "${phases[@]}"
  echo "== slowest suites"
  # ctest's lines: "  3/18 Test  #4: quibbly_test .......   Passed   69.12 sec"
  sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$out/log" |
    sort -rn | head -5 | awk '{printf "%-28s %7.1f s\n", $2, $1}'
  # The suites that failed, named.
  sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*$/\1/p' "$out/log" | sort -u |
    awk '{names = names " " $1} END {if (names != "") print "failed:" names}'
  # ctest's closing lines: "100% tests passed, 0 tests failed out of 18"
  sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$out/log" |
    awk '{failed += $1; all += $2} END {printf "%d passed, %d failed\n", all - failed, failed}'
}

if phase "set-up" "$make_" --no-print-directory setup &&
   phase "native build" "$make_" --no-print-directory native NATIVE="$native" &&
   phase "Windows build" "$make_" --no-print-directory win WIN="$win"; then
  echo "== native unit tests"
  # Most of the native tests' time is real-time waiting (time-outs, resends): four at once.
  phase "native tests" bash -c "cd '$native' && ctest --output-on-failure -j4"
  # The packages build on the processor time the Wine suites leave idle (they mostly wait for
  # windows and time-outs); their tests, which start Wine too, come after the suites.
  (
    start=$(date +%s%N)
    "$make_" --no-print-directory package NATIVE="$native" WIN="$win" PKG="$pkg" \
      >"$out/package.log" 2>&1
    rc=$?
    phase_line "package build" "$start" "$rc" "beside the Wine suites" >"$out/package.phase"
    exit "$rc"
  ) &
  package_build=$!
  echo "== Wine tests"
  phase "Wine suites" bash tools/wine-test.sh "$win"
  echo "== packages"
  wait "$package_build"
  package_rc=$?
  cat "$out/package.log"
  phases+=("$(cat "$out/package.phase")")
  if [ "$package_rc" -eq 0 ]; then
    phase "package tests" bash tests/package/packages_test.sh "$pkg/debs" "$win"
  else
    status=1
  fi
fi
summary
exit "$status"
