#!/usr/bin/env bash
# Measures two messengers on two test hosts: the round-trip time the sender reports over N
# messages (median and worst), and the time from pressing Send until the text is in the other
# window (as seen by polling it, so it carries the driver's own ~0.1-0.3 s per look).
# Not a test: it prints figures. Needs root.
#   tests/bench/two_hosts_rtt.sh [BUILD_DIR] [N]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/two-hosts.sh" "${1:-$root/build/win}"
count=${2:-50}
title="Quibbly v6.04 - Serverless Popup Messenger 2012"
qb_start_xvfb || exit 1
th_up || exit 1
trap 'th_down; qb_stop' EXIT
declare -A name=([a]=Ann [b]=Bob) other=([a]=b [b]=a)
for host in a b; do
  cp "$QB_BUILD_DIR/bin/quibbly.exe" "$TH_DIR/$host/"
  printf '%s\r\n' 554 749 289 731 299 731 694 438 471 438 55 90 System 13892862 "${name[$host]}" \
    1 1 2 1 1 1 -16 700 0 1 1 780000 54538 54539 2 2 0 1 0 128 1 0 0 >"$TH_DIR/$host/QuibblyD4.cfg"
  printf '%-15s%-15s\r\n' "${TH_ADDRESS[${other[$host]}]}" "<${name[${other[$host]}]}>" \
    >"$TH_DIR/$host/QuibblyA.cfg"
  (cd "$TH_DIR/$host" && th_wine "$host" ./quibbly.exe >/dev/null 2>&1 &)
done
for host in a b; do
  th_drive "$host" --timeout 30000 wait-window "$title" >/dev/null
  for _ in $(seq 1 60); do
    [[ "$(th_drive "$host" status "$title")" == *" active on P54538"* ]] && break
    sleep 0.5
  done
done

rtts=() deliveries=()
for i in $(seq 1 "$count"); do
  text="message $i of $count"
  th_drive a set-text "$title" '#103' "$text" >/dev/null
  start=$(date +%s%N)
  th_drive a --post click "$title" Send >/dev/null
  delivered=
  for _ in $(seq 1 100); do
    if [[ "$(th_drive b get-text "$title" '#101')" == *"<Ann> $text"* ]]; then
      delivered=$(( ($(date +%s%N) - start) / 1000000 )); break
    fi
  done
  rtt=
  for _ in $(seq 1 40); do
    status=$(th_drive a status "$title")
    if [[ "$status" =~ in\ RTT\ of\ ([0-9]+)\ msec && -n "$delivered" ]]; then rtt=${BASH_REMATCH[1]}; break; fi
    sleep 0.05
  done
  [ -n "$rtt" ] && rtts+=("$rtt")
  [ -n "$delivered" ] && deliveries+=("$delivered")
  # The next send must not find the old RTT in the status bar.
  th_drive a set-text "$title" '#103' "" >/dev/null
done
stats() { sort -n | awk '{a[NR]=$1} END {if (NR) printf "median %s ms, worst %s ms (%d samples)", a[int((NR+1)/2)], a[NR], NR; else print "no samples"}'; }
echo "reported RTT: $(printf '%s\n' "${rtts[@]}" | stats)"
echo "Send to text in the other window (polled): $(printf '%s\n' "${deliveries[@]}" | stats)"
