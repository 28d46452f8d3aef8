#!/usr/bin/env bash
# Runs a command against a PulseAudio server of its own: a null sink and a null source, clocked
# in real time, as the defaults, reached through a socket in a temporary folder (PULSE_SERVER).
#   tests/wine/with_pulse_audio.sh COMMAND [ARGUMENTS]   (e.g. wine some_test.exe, from ctest)
# Exits 77 (skipped) when PulseAudio is not installed.
set -uo pipefail
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "pulseaudio and pactl (packages pulseaudio, pulseaudio-utils) are missing; skipped:" \
       "the test needs clocked sound devices"
  exit 77
fi
dir=$(mktemp -d /tmp/qb-pulse.XXXXXX)
pulse_pid=
stop() {
  if [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null; then
    # It writes into its folder until it has gone.
    for _ in $(seq 1 50); do kill -0 "$pulse_pid" 2>/dev/null || break; sleep 0.1; done
  fi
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
  echo "pulseaudio did not start:"; cat "$dir/log"
  exit 1
fi
export PULSE_SERVER="unix:$dir/sock"
pactl load-module module-null-source source_name=nulsrc >/dev/null &&
  pactl set-default-source nulsrc || { echo "no null source"; exit 1; }
"$@"
