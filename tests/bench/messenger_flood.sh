#!/usr/bin/env bash
# Floods the messenger under Wine with message datagrams from one loopback address and prints
# its memory and how long its window takes to answer once the flood ends. Not a test: it prints
# figures. Traffic goes to 127.0.0.1 only, bounded in count and time.
#   tests/bench/messenger_flood.sh [BUILD_DIR] [COUNT] [PER_SECOND]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/win}; count=${2:-100000}; rate=${3:-1000}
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
  -16 700 0 1 1 780000 60210 60211 2 2 0 1 0 128 1 0 0 >"$work/QuibblyD4.cfg"
port_file=$work/port
python3 "$root/tools/address_server.py" >"$port_file" & server=$!
for _ in $(seq 1 50); do [ -s "$port_file" ] && break; sleep 0.1; done
printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\n' "$(cat "$port_file")" >"$work/QuibblyHosts.ini"

title="Quibbly v6.04 - Serverless Popup Messenger 2012"
qbdrive() { wine "$QB_BUILD_DIR/bin/qbdrive.exe" "$@" 2>/dev/null; }
(cd "$work" && wine ./quibbly.exe >/dev/null 2>&1 &)
ready=
for _ in $(seq 1 200); do
  if qbdrive --timeout 200 status "$title" 2>/dev/null | grep -q ' active on P'; then ready=1; break; fi
done
[ -n "$ready" ] || { echo "bench: the messenger did not come up" >&2; exit 1; }
# Cloaked: its echoes would otherwise go back to the loopback address, that is to itself.
qbdrive menu "$title" "&Functions" "&Cloak is Off" >/dev/null
pid=$(pgrep -f 'quibbly.exe' | head -1)
rss() { awk '/^Rss/ {print int($2 / 1024)}' "/proc/$pid/smaps_rollup"; }
echo "before the flood: $(rss) MB resident"

python3 - "$count" "$rate" <<'PY'
import socket, sys, time
count, rate = int(sys.argv[1]), int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.2", 0))
header = b"127.0.0.2      <flood>        "
payload = b" <flood> " + b"x" * (8192 - 30 - 9)
start = time.monotonic()
deadline = start + 4 * count / rate + 10       # bounded in time whatever happens
for i in range(count):
    due = start + i / rate
    now = time.monotonic()
    if now > deadline:
        break
    if due > now:
        time.sleep(due - now)
    s.sendto(header + payload, ("127.0.0.1", 60210))
print(f"sent {i + 1} datagrams of 8192 bytes in {time.monotonic() - start:.1f} s")
PY
flood_end=$(date +%s.%N)
qbdrive --timeout 120000 status "$title" >/dev/null
answered=$(date +%s.%N)
echo "window answered $(echo "$answered - $flood_end" | bc) s after the flood ended"
echo "after the flood: $(rss) MB resident"
chat=$(qbdrive --timeout 60000 get-text "$title" "#101" 2>/dev/null | wc -c || true)
echo "chat window text: $chat bytes"
