# Sourced by the messenger's benchmarks: a private Xvfb and the build's Wine prefix, a fresh folder
# with the messenger, the installer's sample settings (splash off, line 31 = 2) on ports P1 and
# P1+1, and a loopback address server.
#   source tests/bench/messenger_bench.sh BUILD_DIR P1
#   mb_start        start the messenger; returns once its sockets are open (sets mb_start_s,
#                   mb_ready_s: seconds since the epoch, and mb_pid)
#   qbdrive ARGS    the UI driver;  mb_rss   its resident memory in MB
mb_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$mb_root/tools/wine-env.sh" "${1:?build folder}"
mb_p1=${2:?message port}
mb_work=$(mktemp -d)
mb_server=
mb_cleanup() { [ -n "$mb_server" ] && kill "$mb_server" 2>/dev/null; qb_stop; rm -rf "$mb_work"; }
trap mb_cleanup EXIT
qb_prepare_prefix
qb_start_xvfb
qb_warm_up

cp "$QB_BUILD_DIR/bin/quibbly.exe" "$mb_work/"
printf '%s\r\n' 554 749 289 731 299 731 694 438 471 438 55 90 System 13892862 BENCH 1 1 2 1 1 1 \
  -16 700 0 1 1 780000 "$mb_p1" $((mb_p1 + 1)) 2 2 0 1 0 128 1 0 0 >"$mb_work/QuibblyD4.cfg"
python3 "$mb_root/tools/address_server.py" >"$mb_work/port" & mb_server=$!
for _ in $(seq 1 50); do [ -s "$mb_work/port" ] && break; sleep 0.1; done
printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\n' "$(cat "$mb_work/port")" >"$mb_work/QuibblyHosts.ini"

mb_title="Quibbly v6.04 - Serverless Popup Messenger 2012"
qbdrive() { wine "$QB_BUILD_DIR/bin/qbdrive.exe" "$@" 2>/dev/null; }
mb_rss() { awk '/^Rss/ {print int($2 / 1024)}' "/proc/$mb_pid/smaps_rollup"; }

mb_start() {
  mb_start_s=$(date +%s.%N)
  (cd "$mb_work" && wine ./quibbly.exe >/dev/null 2>&1 &)
  mb_ready_s=
  for _ in $(seq 1 200); do
    if qbdrive --timeout 200 status "$mb_title" | grep -q ' active on P'; then
      mb_ready_s=$(date +%s.%N); break
    fi
  done
  [ -n "$mb_ready_s" ] || { echo "bench: the messenger did not come up" >&2; return 1; }
  mb_pid=$(pgrep -f 'quibbly.exe' | head -1)
}
