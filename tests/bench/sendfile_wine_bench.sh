#!/usr/bin/env bash
# The file transfer tool against its ceiling, on loopback, for each size (MiB; default 1 GiB and
# 5 GiB): a plain TCP copy (plain_copy: blocking reads, sends and writes, nothing else), natively
# and under Wine, then sendfile.exe to sendfile.exe under Wine driven as a user would
# (sendfile_bench.exe), with each copy's memory (resident, sampled four times a second: its idle
# figure before the transfer and its peak during it) and the longest time a window took to answer.
# Every received file is compared byte for byte with the sent one. Not a test: it prints figures.
#   tests/bench/sendfile_wine_bench.sh [WIN_BUILD] [NATIVE_BUILD] [MIB...]
# Needs free disk for three copies of the largest file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
win=${1:-$root/build/win}
native=${2:-$root/build/native}
shift $(( $# < 2 ? $# : 2 ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024 5120)
source "$root/tools/wine-env.sh" "$win"
work=$(mktemp -d "${TMPDIR:-/tmp}/qbsfbench.XXXXXX")
sampler=
cleanup() { [ -n "$sampler" ] && kill "$sampler" 2>/dev/null; qb_stop; rm -rf "$work"; }
trap cleanup EXIT
qb_prepare_prefix
qb_start_xvfb
qb_warm_up

winpath() { winepath -w "$1" 2>/dev/null; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
mb_per_s() { echo "scale=1; $1 / 1000000 / $2" | bc; }

# Random bytes: a block of 64 MiB and 13 bytes, repeated, so that no piece lines up with another.
make_file() {
  local path=$1 bytes=$2
  [ -f "$work/block" ] || head -c $((64 * 1024 * 1024 + 13)) /dev/urandom >"$work/block"
  : >"$path"
  while [ "$(stat -c %s "$path")" -lt "$bytes" ]; do cat "$work/block" >>"$path"; done
  truncate -s "$bytes" "$path"
}

same() { cmp -s "$1" "$2" && echo "arrived byte for byte" || echo "DIFFERS"; }

# plain_copy LABEL COMMAND...: one copy of in.bin to out.bin; prints the receiver's figures.
plain_copy() {
  local label=$1 port; shift
  port=$(free_port)
  rm -f "$work/out.bin" "$work/recv.txt"
  "$@" recv "$port" "$(path_for "$1" "$work/out.bin")" >"$work/recv.txt" 2>&1 &
  local receiver=$!
  for _ in $(seq 1 100); do grep -q listening "$work/recv.txt" 2>/dev/null && break; sleep 0.1; done
  "$@" send "$port" "$(path_for "$1" "$work/in.bin")" >/dev/null
  wait "$receiver"
  local line seconds
  line=$(grep '^received' "$work/recv.txt")
  seconds=$(awk '{print $5}' <<<"$line")
  plain_rate=$(mb_per_s "$bytes" "$seconds")
  echo "  plain copy, $label: $seconds s, $plain_rate MB/s, $(same "$work/in.bin" "$work/out.bin")"
  rm -f "$work/out.bin"
}
path_for() { if [ "$1" = wine ]; then winpath "$2"; else echo "$2"; fi; }

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
hwm_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
# The Linux process of the copy in folder $1.
copy_pid() {
  local pid
  for pid in $(pgrep -f 'sendfile\.exe' || true); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "$1" && { echo "$pid"; return; }
  done
}

for mib in "${sizes[@]}"; do
  bytes=$((mib * 1024 * 1024))
  echo "== $mib MiB ($bytes bytes)"
  make_file "$work/in.bin" "$bytes"
  plain_copy native "$native/bin/plain_copy"
  native_rate=$plain_rate
  plain_copy wine wine "$win/bin/plain_copy.exe"
  wine_rate=$plain_rate

  rm -rf "$work/rcv" "$work/snd" "$work/inbox"
  mkdir -p "$work/rcv" "$work/snd" "$work/inbox"
  for copy in rcv snd; do
    cp "$win/bin/sendfile.exe" "$work/$copy/"
    printf '127.0.0.1      <LOCAL____HOST>\r\n' >"$work/$copy/QuibblyA.cfg"
  done
  rm -f "$work/bench.txt" "$work/peaks"
  wine "$win/bin/sendfile_bench.exe" "$(winpath "$work/rcv")" "$(winpath "$work/snd")" \
    "$(winpath "$work/inbox")" "$(winpath "$work/in.bin")" "$bytes" >"$work/bench.txt" 2>"$work/bench.err" &
  bench=$!
  for _ in $(seq 1 600); do grep -q 'both windows stand' "$work/bench.txt" 2>/dev/null && break; sleep 0.1; done
  rpid=$(copy_pid 'rcv\\sendfile'); spid=$(copy_pid 'snd\\sendfile')
  ridle=$(rss_kb "$rpid"); sidle=$(rss_kb "$spid")
  (
    rpeak=$ridle; speak=$sidle
    while kill -0 "$bench" 2>/dev/null; do
      r=$(rss_kb "$rpid"); s=$(rss_kb "$spid")
      [ "${r:-0}" -gt "$rpeak" ] && rpeak=$r
      [ "${s:-0}" -gt "$speak" ] && speak=$s
      echo "$rpeak $speak" >"$work/peaks"
      sleep 0.25
    done
  ) &
  sampler=$!
  wait "$bench" || { cat "$work/bench.err"; exit 1; }
  kill "$sampler" 2>/dev/null || true; wait "$sampler" 2>/dev/null || true; sampler=
  read -r rpeak speak <"$work/peaks"
  sed 's/^/  /' "$work/bench.txt" | grep -v 'both windows stand'
  rate=$(grep -o '[0-9.]* MB/s' "$work/bench.txt" | head -1 | awk '{print $1}')
  data_rate=$(grep -o 'data phase: .* [0-9.]* MB/s' "$work/bench.txt" | grep -o '[0-9.]* MB/s' | awk '{print $1}')
  echo "  sendfile under Wine: $(echo "scale=0; $rate * 100 / $wine_rate" | bc)% of the plain copy under Wine ($wine_rate MB/s; natively $native_rate MB/s), its data phase $(echo "scale=0; ${data_rate:-0} * 100 / $wine_rate" | bc)%"
  echo "  memory: receiver $((ridle / 1024)) MB idle, $((rpeak / 1024)) MB at its peak (+$(((rpeak - ridle) / 1024)) MB);" \
       "sender $((sidle / 1024)) MB idle, $((speak / 1024)) MB at its peak (+$(((speak - sidle) / 1024)) MB)"
  echo "  received file: $(same "$work/in.bin" "$work/inbox/in.bin")"
  rm -f "$work/inbox/in.bin" "$work/in.bin"
done
