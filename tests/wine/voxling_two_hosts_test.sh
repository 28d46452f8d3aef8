#!/usr/bin/env bash
# Two voice programs on two test hosts with voxserver running natively on host a: both register,
# Alice calls Bob by name, Bob answers through the incoming-call dialog, both chat and Alice
# hangs up. (Two copies on one host would bind the same default port.)
#   tests/wine/voxling_two_hosts_test.sh WIN_BUILD_DIR [VOXSERVER]
# VOXSERVER (argument or environment): the native directory server; default: the native tree
# beside the Windows one.
set -uo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "voxling two hosts: network namespaces need root; skipped"
  exit 77
fi
build=${1:?build folder}
voxserver=${2:-${VOXSERVER:-$(dirname "$build")/native/voxserver/voxserver}}
if [ ! -x "$voxserver" ]; then
  echo "voxling two hosts: no voxserver at $voxserver (build it natively first); skipped"
  exit 77
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/two-hosts.sh" "$build"
title="Voxling v1.64"
# Waits up to 20 s until `th_drive HOST ARGS...` prints something holding TEXT.
wait_for() {
  local host=$1 text=$2 got=""
  shift 2
  for _ in $(seq 1 80); do
    got=$(th_drive "$host" "$@")
    th_contains "$got" "$text" && return 0
    sleep 0.25
  done
  echo "  (host $host $*: $got)"
  return 1
}

th_up || exit 1
server_log="$TH_DIR/voxserver.log"
# Alice's program holds the voice port on host a, so the server listens beside it.
ip netns exec "${TH_NS[a]}" "$voxserver" --port 11677 --accounts "$TH_DIR/accounts.txt" \
  >"$server_log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; th_down' EXIT

declare -A name=([a]=Alice [b]=Bob)
for host in a b; do
  cp "$QB_BUILD_DIR/bin/voxling164.exe" "$QB_BUILD_DIR/bin/ringin.wav" "$TH_DIR/$host/"
  printf '[Voxling]\r\nIdentity=%s\r\nVoxserver=198.18.0.1:11677\r\nPassword=pw %s\r\n' \
    "${name[$host]}" "$host" >"$TH_DIR/$host/Voxling.ini"
  (cd "$TH_DIR/$host" && th_wine "$host" ./voxling164.exe >/dev/null 2>&1 &)
done
for host in a b; do
  th_drive "$host" --timeout 30000 wait-window "$title" >/dev/null
  th_watch "$host" "$title"
done
registered() {  # registered NAME: the server logs the name's registration within 20 s
  for _ in $(seq 1 80); do
    grep -q "\"$1\"" "$server_log" && return 0
    sleep 0.25
  done
  echo "  (server log: $(cat "$server_log"))"
  return 1
}
for host in a b; do th_check "${name[$host]} registers with the server" registered "${name[$host]}"; done

# Alice calls Bob by his name; the server answers with host b's address.
th_drive a set-text "$title" '#1000' Bob >/dev/null
th_drive a --post click "$title" '#1002' >/dev/null
th_check "Bob is asked" wait_for b "Incoming call from Alice (198.18.0.1)" \
  --timeout 20000 get-text "Incoming call" '#1027'
th_drive b --post click "Incoming call" '#6' >/dev/null
th_check "Alice talks to Bob" wait_for a "Bob (198.18.0.2)" items "$title" '#1024'
th_check "Bob talks to Alice" wait_for b "Alice (198.18.0.1)" items "$title" '#1024'
th_check "a host name was remembered" th_contains "$(tr -d '\r' <"$TH_DIR/a/Voxling.ini")" "Address1=Bob"

# Chat both ways.
th_drive a click "$title" '#1020' >/dev/null
th_drive a --timeout 20000 wait-window Chat >/dev/null
th_drive a set-text Chat '#1019' "hello Bob" >/dev/null
th_drive a --post keys Chat '#1019' "{ENTER}" >/dev/null
th_check "Bob reads Alice's line" wait_for b "Alice> hello Bob" --timeout 20000 items Chat '#1018'
th_drive b set-text Chat '#1019' "hello Alice" >/dev/null
th_drive b --post keys Chat '#1019' "{ENTER}" >/dev/null
th_check "Alice reads Bob's line" wait_for a "Bob> hello Alice" items Chat '#1018'

if [ -n "${QB_SCREENSHOT_DIR:-}" ]; then
  th_drive a screenshot "$title" "$QB_SCREENSHOT_DIR/voxling-two-hosts-a.png" >/dev/null
fi

# Alice hangs up; Bob is told.
th_drive a --post click "$title" '#1005' >/dev/null
th_check "Bob learns that Alice left" wait_for b "has closed connection" \
  --timeout 20000 get-text Voxling '#1027'
parties() { [ -z "$(th_drive "$1" items "$title" '#1024')" ]; }
th_check "Alice's party list is empty" parties a
th_check "Bob's party list is empty" parties b
for host in a b; do th_drive "$host" kill "$title" >/dev/null; done
for host in a b; do th_check "host $host's window answered throughout" th_watched "$host"; done
th_summary
