# Sourced by the tests that need two machines: two test hosts in network namespaces, each with
# its own Wine prefix and wineserver inside the namespace, a loopback address server of its own,
# and a folder for the programs it runs. Needs root (ip netns); DISPLAY must be set.
#   source tools/two-hosts.sh BUILD_DIR
#   th_up            make hosts a (198.18.0.1) and b (198.18.0.2)
#   th_run a CMD...  run a command on host a, in its namespace and prefix
#   th_wine a ARGS   wine ARGS on host a;  th_drive a ARGS   qbdrive.exe ARGS on host a
#   th_watch a TITLE   watch the window's program on host a (qbdrive watch, in the background)
#   th_watched a       wait for that watch to end (the program ended) and print what it saw;
#                      false when the program's window stalled
#   th_down          end everything (also on exit)
#   th_messenger_folder HOST NAME OTHER_HOST OTHER_NAME   quibbly.exe in the host's folder with the
#                    sample settings (splash off, NAME as the user) and the other host in its book
#   th_check NAME COMMAND...   one line per check;  th_summary   the counts, false on a failure
# Host folders: $TH_DIR/a and $TH_DIR/b (Unix paths); the address servers' ports are written to
# QuibblyHosts.ini in each folder.

th_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$th_here/wine-env.sh" "${1:?build folder}"
TH_DIR=$(mktemp -d)
th_id=$$
declare -A TH_NS=([a]="qbA$th_id" [b]="qbB$th_id")
declare -A TH_ADDRESS=([a]=198.18.0.1 [b]=198.18.0.2)
declare -A TH_SERVER=()

th_run() {
  local host=$1; shift
  ip netns exec "${TH_NS[$host]}" env WINEPREFIX="$TH_DIR/prefix-$host" WINEARCH=win32 \
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="$DISPLAY" "$@"
}
th_wine() { local host=$1; shift; th_run "$host" wine "$@"; }
# Each host's qbdrive runs share their last step (QBDRIVE_STEPS), so that its watch names it.
th_drive() {
  local host=$1; shift
  th_run "$host" env QBDRIVE_STEPS="$TH_DIR/steps-$host" wine "$QB_BUILD_DIR/bin/qbdrive.exe" \
    "$@" 2>/dev/null
}
declare -A TH_WATCH=()
th_watch() {
  th_drive "$1" --timeout 30000 watch "$2" >"$TH_DIR/watch-$1" &
  TH_WATCH[$1]=$!
}
th_watched() {
  local rc
  wait "${TH_WATCH[$1]}"; rc=$?
  sed "s/^/  (host $1 watch) /" "$TH_DIR/watch-$1"
  return "$rc"
}

th_up() {
  local host
  for host in a b; do
    if ip netns list | grep -qw "${TH_NS[$host]}"; then
      echo "two-hosts: namespace ${TH_NS[$host]} exists already" >&2
      return 1
    fi
  done
  trap th_down EXIT
  ip netns add "${TH_NS[a]}"; ip netns add "${TH_NS[b]}"
  ip link add "vqa$th_id" type veth peer name "vqb$th_id"
  ip link set "vqa$th_id" netns "${TH_NS[a]}"; ip link set "vqb$th_id" netns "${TH_NS[b]}"
  ip -n "${TH_NS[a]}" addr add 198.18.0.1/24 dev "vqa$th_id"
  ip -n "${TH_NS[b]}" addr add 198.18.0.2/24 dev "vqb$th_id"
  for host in a b; do
    ip -n "${TH_NS[$host]}" link set lo up
    # Name look-ups stay on the host: its own resolver and hosts files.
    mkdir -p "/etc/netns/${TH_NS[$host]}"
    echo "nameserver 127.0.0.1" >"/etc/netns/${TH_NS[$host]}/resolv.conf"
    printf '127.0.0.1 localhost\n%s host%s\n' "${TH_ADDRESS[$host]}" "$host" \
      >"/etc/netns/${TH_NS[$host]}/hosts"
  done
  ip -n "${TH_NS[a]}" link set "vqa$th_id" up; ip -n "${TH_NS[b]}" link set "vqb$th_id" up

  qb_prepare_prefix
  for host in a b; do
    # A copy of the prepared prefix: settings, fonts and desktop as every test prefix has them.
    cp -a "$WINEPREFIX" "$TH_DIR/prefix-$host"
    rm -f "$TH_DIR/prefix-$host/.quibbly-ready"
    mkdir -p "$TH_DIR/$host"
    th_run "$host" wineserver -p
    th_wine "$host" cmd /c exit </dev/null >/dev/null 2>&1 || true
    local port_file="$TH_DIR/port-$host"
    # Started directly (not through th_run) so that $! is the server itself.
    ip netns exec "${TH_NS[$host]}" python3 "$th_here/address_server.py" \
      --report "${TH_ADDRESS[$host]}" >"$port_file" &
    TH_SERVER[$host]=$!
    local tries
    for tries in $(seq 1 50); do [ -s "$port_file" ] && break; sleep 0.1; done
    printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\n' "$(cat "$port_file")" >"$TH_DIR/$host/QuibblyHosts.ini"
  done
}

th_down() {
  local host
  for host in a b; do
    [ -n "${TH_SERVER[$host]:-}" ] && kill "${TH_SERVER[$host]}" 2>/dev/null
    # The wineservers go before their namespaces, or they live on nameless.
    [ -d "$TH_DIR/prefix-$host" ] && th_run "$host" wineserver -k 2>/dev/null
  done
  for host in a b; do
    ip netns del "${TH_NS[$host]}" 2>/dev/null
    rm -rf "/etc/netns/${TH_NS[$host]}"
  done
  rm -rf "$TH_DIR"
  return 0
}

th_messenger_folder() {
  local host=$1 name=$2 other=$3 other_name=$4
  cp "$QB_BUILD_DIR/bin/quibbly.exe" "$TH_DIR/$host/"
  printf '%s\r\n' 554 749 289 731 299 731 694 438 471 438 55 90 System 13892862 "$name" \
    1 1 2 1 1 1 -16 700 0 1 1 780000 54538 54539 2 2 0 1 0 128 1 0 0 >"$TH_DIR/$host/QuibblyD4.cfg"
  printf '%-15s%-15s\r\n' "${TH_ADDRESS[$other]}" "<$other_name>" >"$TH_DIR/$host/QuibblyA.cfg"
}

th_checks=0 th_failures=0
th_check() {
  th_checks=$((th_checks + 1))
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; th_failures=$((th_failures + 1)); fi
}
th_contains() { [[ "$1" == *"$2"* ]]; }
th_summary() {
  echo "$((th_checks - th_failures)) passed, $th_failures failed"
  [ "$th_failures" -eq 0 ]
}
