#!/usr/bin/env bash
# Starts one program of the suite under Wine from the run folder (build/run), where it keeps its
# files between runs. With no DISPLAY it starts an Xvfb of its own, saves a screenshot of the
# program's window, prints its path and ends the program again.
#   tools/run.sh BUILD_DIR RUN_DIR PROGRAM
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}; run_dir=${2:?run folder}; program=${3:?program}

# The title of each program's main window (the upgrade helper shows only its message box).
declare -A titles=(
  [quibbly]="Quibbly v6.04 - Serverless Popup Messenger 2012"
  [upgrade]="upgrade"
  [sendfile]="SENDFILE v2.1.1 - Quibbly file transfer"
  [ipkeep]="IP_KEEP 1.2"
  [view]="Quibbly Photo View 1.1.02"
  [voicerec]="WAV R/P v1.0.03b - Quibbly suite"
  [bookedit]="QuibblyA.CFG Editor v2 - Quibbly suite"
  [voxling164]="Voxling v1.64"
)

# The directory server is a native Linux program: built in the native tree beside the Windows
# one and run here in the foreground (Ctrl+C ends it), keeping its files in the run folder.
if [ "$program" = voxserver ]; then
  native="$(dirname "$build")/native"
  [ -f "$native/build.ninja" ] ||
    cmake -S "$here/.." -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
  cmake --build "$native" --target voxserver || exit 1
  mkdir -p "$run_dir"
  [ -f "$run_dir/voxservers.txt" ] || printf '127.0.0.1:11676\n' >"$run_dir/voxservers.txt"
  echo "run: voxserver on UDP 11676 and HTTP 11680; files in $run_dir"
  exec "$native/voxserver/voxserver" --accounts "$run_dir/voxserver-accounts.txt" \
    --servers-file "$run_dir/voxservers.txt" --http 11680
fi

source "$here/wine-env.sh" "$build"
mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)
for exe in "$QB_BUILD_DIR"/bin/*.exe; do
  name=$(basename "$exe" .exe)
  grep -qx "$name" "$QB_BUILD_DIR/programs.txt" && cp -f "$exe" "$run_dir/"
done
if [ ! -f "$run_dir/$program.exe" ]; then
  echo "run: no program '$program'; built: $(tr '\n' ' ' <"$QB_BUILD_DIR/programs.txt")" >&2
  exit 2
fi
qb_prepare_prefix

# The messenger asks a web service for its WAN address. Here a loopback stand-in answers, named
# in the run folder's services file, so a trial run reaches nothing outside this machine.
if [ "$program" = quibbly ]; then
  port_file=$(mktemp)
  python3 "$here/address_server.py" >"$port_file" &
  address_server=$!
  for _ in $(seq 1 50); do [ -s "$port_file" ] && break; sleep 0.1; done
  printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\n' "$(cat "$port_file")" >"$run_dir/QuibblyHosts.ini"
  rm -f "$port_file"
  trap 'kill $address_server 2>/dev/null; qb_stop' EXIT
fi

if [ -n "${DISPLAY:-}" ]; then
  qb_warm_up
  cd "$run_dir" && wine "./$program.exe"
  exit 0
fi

[ "$program" = quibbly ] || trap qb_stop EXIT
qb_start_xvfb || exit 1
qb_warm_up
cd "$run_dir"
wine "./$program.exe" >/dev/null 2>&1 &
title=${titles[$program]:-$program}
# A first start of the voice program asks for the user's identity before its window shows.
[ "$program" = voxling164 ] && [ ! -f "$run_dir/Voxling.ini" ] && title="Voxling"
shot="$run_dir/screenshot-$program.png"
# The messenger asks for its address after it shows its window: let that answer arrive.
declare -A settle=([quibbly]=6)
if wine "$QB_BUILD_DIR/bin/qbdrive.exe" wait-window "$title" 15000 >/dev/null 2>&1 \
   && sleep "${settle[$program]:-0}" && "$here/screenshot.sh" "$title" "$shot"; then
  echo "run: $program started under Xvfb ($DISPLAY); screenshot of \"$title\": $shot"
else
  sleep 3
  import -window root "$shot" && echo "run: window \"$title\" not found; screen saved: $shot"
fi
