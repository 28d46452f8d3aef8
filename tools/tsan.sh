#!/usr/bin/env bash
# Runs the suites that start threads from ThreadSanitizer tree $1: the voice engine, its player
# and recorder, file transfers, the upgrade fetch and the other loopback HTTP clients (their fake
# server runs on a thread), the updater, and voxserver's own suite. Any report fails the run.
set -uo pipefail

tree=$1
suites='VoxlingEngineTest.*:VoxlingPlayerTest.*:VoxlingRecorderTest.*:VoxlingPartyTableTest.*'
suites+=':VoxlingWebFetchTest.*:TransferEngineTest.*:TransferEngineThreadTest.*'
suites+=':SendfileTransferTest.*:SendfileToolTest.*:ReportQueueTest.*'
suites+=':UpgradeFetchTest.*:UpgradeCheckFlowTest.*:HttpDownloadTest.*:WanAddressTest.*'
suites+=':WanCheckTest.*:IpKeepUpdaterTest.*'
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"

status=0
run() {
  local name=$1; shift
  local log=$tree/tsan-$name.log
  if "$@" >"$log" 2>&1 && ! grep -q 'WARNING: ThreadSanitizer' "$log"; then
    echo "tsan $name: $(grep -E '^\[  PASSED  \]' "$log" | tail -1 | sed 's/^\[  PASSED  \] \([0-9]*\).*/\1 tests passed/'), no reports"
  else
    status=1
    echo "tsan $name: FAILED (see $log)"
    grep -m3 -A12 'WARNING: ThreadSanitizer\|\[  FAILED  \]' "$log" | head -40
  fi
}
run unit_tests "$tree/bin/unit_tests" --gtest_filter="$suites"
run voxserver_test "$tree/bin/voxserver_test"
exit $status
