#!/usr/bin/env bash
# Runs the Wine test suites of a Windows build tree under a private Xvfb.
#   tools/wine-test.sh BUILD_DIR [ctest arguments]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}; shift
source "$here/wine-env.sh" "$build"
trap qb_stop EXIT
qb_prepare_prefix
qb_start_xvfb || exit 1
qb_warm_up
# Screenshots the suites take for a person to look at.
export QB_SCREENSHOT_DIR="$QB_BUILD_DIR/screenshots"
mkdir -p "$QB_SCREENSHOT_DIR"
# Suites that bind fixed ports have test hosts of their own (tools/own-host.sh), and most of a
# suite's time is waiting for a window or a time-out: four run at once. A suite runs once: one
# that fails, fails the run. While a suite drives a program, the driver's watchdog fails the test
# in which a window of it goes 2 s without answering.
cd "$QB_BUILD_DIR" && ctest --output-on-failure -j4 "$@"
