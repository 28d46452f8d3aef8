#!/usr/bin/env bash
# Runs the wave recorder's Wine suite against a PulseAudio server of its own: a null source,
# clocked in real time, as the default input, reached through a socket in a temporary folder.
#   tests/wine/voicerec_test.sh BUILD_DIR   (run by ctest under tools/wine-test.sh)
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "voicerec: pulseaudio and pactl (packages pulseaudio, pulseaudio-utils) are missing;" \
       "skipped, the recorder needs a clocked sound source"
  exit 77
fi
dir=$(mktemp -d /tmp/qb-voicerec-pulse.XXXXXX)
pulse_pid=
stop() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
# Its own HOME and runtime folder, so that it shares nothing with a user's PulseAudio.
( setsid env HOME="$dir" XDG_RUNTIME_DIR="$dir" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --disable-shm=yes -L "module-null-sink sink_name=nul" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/sock" >"$dir/log" 2>&1 &
  echo $! >"$dir/pid" )
pulse_pid=$(cat "$dir/pid")
for _ in $(seq 1 100); do [ -S "$dir/sock" ] && break; sleep 0.1; done
if [ ! -S "$dir/sock" ]; then
  echo "voicerec: pulseaudio did not start:"; cat "$dir/log"
  exit 1
fi
export PULSE_SERVER="unix:$dir/sock"
pactl load-module module-null-source source_name=nulsrc >/dev/null &&
  pactl set-default-source nulsrc || { echo "voicerec: no null source"; exit 1; }
wine "$build/bin/voicerec_test.exe"
