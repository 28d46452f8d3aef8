#!/usr/bin/env bash
# Floods the messenger under Wine with message datagrams from one loopback address and prints
# its memory and how long its window takes to answer once the flood ends. Not a test: it prints
# figures. Traffic goes to 127.0.0.1 only, bounded in count and time.
#   tests/bench/messenger_flood.sh [BUILD_DIR] [COUNT] [PER_SECOND]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=${2:-100000}; rate=${3:-1000}
source "$here/messenger_bench.sh" "${1:-$here/../../build/win}" 60210
mb_start
# Cloaked: its echoes would otherwise go back to the loopback address, that is to itself.
qbdrive menu "$mb_title" "&Functions" "&Cloak is Off" >/dev/null
echo "before the flood: $(mb_rss) MB resident"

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
kill -0 "$mb_pid" 2>/dev/null || { echo "bench: the messenger died in the flood" >&2; exit 1; }
qbdrive --timeout 120000 status "$mb_title" >/dev/null ||
  { echo "bench: no answer from the window" >&2; exit 1; }
answered=$(date +%s.%N)
echo "window answered $(echo "$answered - $flood_end" | bc) s after the flood ended"
echo "after the flood: $(mb_rss) MB resident"
chat=$(qbdrive --timeout 60000 get-text "$mb_title" "#101" | wc -c || true)
echo "chat window text: $chat bytes"
