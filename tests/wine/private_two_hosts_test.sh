#!/usr/bin/env bash
# Private messages between two messengers on two test hosts, driven through the "Private
# Messages" dialog as a user would: Ann offers, Bob accepts, both see the same safety number, a
# private message goes each way with its private echo, the wire (captured on the test host)
# carries none of its words, a plain message from a copy without the feature shows unchanged,
# and a restart keeps the contact private.
#   tests/wine/private_two_hosts_test.sh BUILD_DIR
set -uo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "private messages on two hosts: network namespaces need root; skipped"
  exit 77
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/two-hosts.sh" "${1:?build folder}"
title="Quibbly v6.04 - Serverless Popup Messenger 2012"
dialog="Private Messages"

th_up || exit 1
declare -A name=([a]=Ann [b]=Bob) other=([a]=b [b]=a)
start() {  # start HOST: the messenger, its window, its sockets, its watch
  local host=$1
  (cd "$TH_DIR/$host" && th_wine "$host" ./quibbly.exe >/dev/null 2>&1 &)
  th_drive "$host" --timeout 30000 wait-window "$title" >/dev/null
  for _ in $(seq 1 60); do
    th_contains "$(th_drive "$host" status "$title")" " active on P54538" && break
    sleep 0.5
  done
  th_watch "$host" "$title"
}
for host in a b; do
  th_messenger_folder "$host" "${name[$host]}" "${other[$host]}" "${name[${other[$host]}]}"
  start "$host"
done

# Waits up to 10 s for a control's text to hold TEXT.
wait_for() {
  local host=$1 window=$2 control=$3 text=$4 got
  for _ in $(seq 1 40); do
    got=$(th_drive "$host" get-text "$window" "$control")
    th_contains "$got" "$text" && return 0
    sleep 0.25
  done
  echo "  (host $host $window $control: $got)"
  return 1
}
chat_has() { wait_for "$1" "$title" '#101' "$2"; }
chat_lacks() { ! th_contains "$(th_drive "$1" get-text "$title" '#101')" "$2"; }
# The dialog on the picked entry (the other host's), opened from the menu.
open_dialog() {
  th_drive "$1" --post menu "$title" "&IPFile" "&Private Messages" >/dev/null
  th_drive "$1" wait-window "$dialog" >/dev/null
}
close_dialog() { th_drive "$1" click "$dialog" Close >/dev/null; th_drive "$1" wait-gone "$dialog" >/dev/null; }
send() {  # send HOST TEXT: type into the send window and press Send
  th_drive "$1" set-text "$title" '#103' "$2" >/dev/null
  th_drive "$1" --post click "$title" Send >/dev/null
}

open_dialog a
th_check "Ann sees Bob not private" wait_for a "$dialog" '#403' "State: not private"
th_drive a click "$dialog" "&Offer" >/dev/null
th_check "Ann's offer is out" wait_for a "$dialog" '#403' "State: offered"
close_dialog a
th_check "Bob is offered private messages" \
  chat_has b "*** <Ann> at 198.18.0.1 offers private messages (IPFile, Private Messages)"
open_dialog b
th_check "Bob holds Ann's key" wait_for b "$dialog" '#403' "State: offered to us"
th_drive b click "$dialog" "&Accept" >/dev/null
th_check "Bob is private with Ann" wait_for b "$dialog" '#403' "State: private"
safety_b=$(th_drive b get-text "$dialog" '#404')
close_dialog b
number=${safety_b#Safety number: }
th_check "the safety number has six groups" \
  bash -c "[[ '$number' =~ ^[0-9]{5}( [0-9]{5}){5}$ ]]"
th_check "Ann is private with Bob, with the same number" \
  chat_has a "*** Messages with <Bob> at 198.18.0.2 are private now. Safety number: $number"
th_check "Bob's chat says so too" \
  chat_has b "*** Messages with <Ann> at 198.18.0.1 are private now. Safety number: $number"

# What crosses the wire while Ann and Bob talk.
capture="$TH_DIR/wire.pcap"
ip netns exec "${TH_NS[a]}" tcpdump -i "vqa$th_id" -U -w - udp >"$capture" 2>/dev/null &
tcpdump_pid=$!
sleep 1
send a "words for Bob only"
th_check "Bob reads Ann's private message" chat_has b "<Ann> words for Bob only [private]"
th_check "Ann sees the private echo" chat_has a "Echo from <Bob> :  <Ann> words for Bob only [private]"
send b "and for Ann only"
th_check "Ann reads Bob's private answer" chat_has a "<Bob> and for Ann only [private]"
sleep 1
kill "$tcpdump_pid" 2>/dev/null; wait "$tcpdump_pid" 2>/dev/null
th_check "the wire carried private datagrams" grep -qa "QBP1" "$capture"
th_check "the wire carried none of the words" \
  bash -c "! grep -qa -e 'words for Bob' -e 'for Ann only' '$capture'"

# A copy that knows nothing of this, at a third address of the test network, writes to Bob in
# plain: its line shows as it always has.
ip -n "${TH_NS[a]}" addr add 198.18.0.3/24 dev "vqa$th_id"
th_run a python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("198.18.0.3", 0))
s.sendto(b"198.18.0.3     <Carl>          <Carl> plain hello", ("198.18.0.2", 54538))
'
th_check "Carl's plain message shows unchanged" chat_has b "<Carl> plain hello"
th_check "and unmarked" chat_lacks b "<Carl> plain hello ["

# Bob's messenger ends and starts again: Ann is still private to him.
th_drive b --post menu "$title" "&Main" "&Exit Quibbly" >/dev/null
th_drive b box-press "Request to Close Quibbly" Yes >/dev/null
th_drive b wait-gone "$title" 15000 >/dev/null
th_check "Bob's window answered throughout its first run" th_watched b
start b
send a "after the restart"
th_check "Bob still reads Ann privately after a restart" chat_has b "<Ann> after the restart [private]"

for host in a b; do th_drive "$host" kill "$title" >/dev/null; done
for host in a b; do th_check "host $host's window answered throughout" th_watched "$host"; done
th_summary
