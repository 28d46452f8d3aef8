#!/usr/bin/env bash
# The messenger on two test hosts: each learns its own address from its address service and
# opens its sockets; Ann on host a writes to Bob on host b, in clear and enciphered, and sees the
# echo. (Two copies on one host can never reach each other: both bind the same ports.)
#   tests/wine/two_hosts_test.sh BUILD_DIR
set -uo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "two hosts: network namespaces need root; skipped"
  exit 77
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/two-hosts.sh" "${1:?build folder}"
title="Quibbly v6.04 - Serverless Popup Messenger 2012"

th_up || exit 1
declare -A name=([a]=Ann [b]=Bob) other=([a]=b [b]=a)
for host in a b; do
  th_messenger_folder "$host" "${name[$host]}" "${other[$host]}" "${name[${other[$host]}]}"
  (cd "$TH_DIR/$host" && th_wine "$host" ./quibbly.exe >/dev/null 2>&1 &)
done
for host in a b; do
  th_drive "$host" --timeout 30000 wait-window "$title" >/dev/null
  th_watch "$host" "$title"
  for _ in $(seq 1 60); do
    th_contains "$(th_drive "$host" status "$title")" " active on P54538" && break
    sleep 0.5
  done
  chat=$(th_drive "$host" get-text "$title" '#101')
  th_check "host $host learns its address" th_contains "$chat" "Your WAN IP is: ${TH_ADDRESS[$host]}"
  th_check "host $host opens its sockets" th_contains "$(th_drive "$host" status "$title")" \
    "active on P54538 and S_"
done
# Waits up to 10 s for a control's text (or the status bar: CONTROL "status") to hold TEXT.
wait_for() {
  local host=$1 control=$2 text=$3 got
  for _ in $(seq 1 40); do
    if [ "$control" = status ]; then got=$(th_drive "$host" status "$title")
    else got=$(th_drive "$host" get-text "$title" "$control"); fi
    th_contains "$got" "$text" && return 0
    sleep 0.25
  done
  echo "  (host $host $control: $got)"
  return 1
}
send() {  # send HOST TEXT: type into the send window and press Send
  th_drive "$1" set-text "$title" '#103' "$2" >/dev/null
  th_drive "$1" --post click "$title" Send >/dev/null
}

send a "hello Bob"
th_check "Bob reads Ann's message" wait_for b '#101' "<Ann> hello Bob"
th_check "Ann sees the echo with its time" wait_for a status "ECHO from  <Bob> at IP 198.18.0.2 in RTT of "
th_check "Bob's first user button is Ann" wait_for b '#110' "<Ann>"
send b "hello Ann"
th_check "Ann reads Bob's answer" wait_for a '#101' "<Bob> hello Ann"

for host in a b; do th_drive "$host" --post menu "$title" "&Tools" "&Encrypt is Off" >/dev/null; done
th_check "encryption on at a" wait_for a status "Encryption is ON"
th_check "encryption on at b" wait_for b status "Encryption is ON"
send a "secret words"
th_check "Bob reads the enciphered message" wait_for b '#101' "<Ann> secret words"
th_check "Ann sees the enciphered echo" wait_for a '#101' "secret words"

if [ -n "${QB_SCREENSHOT_DIR:-}" ]; then
  th_drive a screenshot "$title" "$QB_SCREENSHOT_DIR/two-hosts-a.png" >/dev/null
fi
for host in a b; do th_drive "$host" kill "$title" >/dev/null; done
for host in a b; do th_check "host $host's window answered throughout" th_watched "$host"; done
th_summary
