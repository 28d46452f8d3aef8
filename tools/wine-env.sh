# Sourced by the tools: the Wine prefix of a build tree and a private X display.
#   source tools/wine-env.sh BUILD_DIR
# Sets WINEPREFIX and friends; defines qb_prepare_prefix, qb_start_xvfb, qb_stop.

QB_BUILD_DIR=$(cd "${1:?build folder}" && pwd)
export WINEPREFIX="$QB_BUILD_DIR/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
QB_XVFB_PID=

# Makes the prefix once: virtual desktop (no 2 s stalls without a window manager), no crash dialog
# (a crash exits at once), the fonts for title-bar buttons.
qb_prepare_prefix() {
  [ -f "$WINEPREFIX/.quibbly-ready" ] && return 0
  echo "wine-env: preparing the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -w
  touch "$WINEPREFIX/.quibbly-ready"
}

# Starts an Xvfb of our own on the first free display number and exports DISPLAY.
qb_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # setsid keeps it out of this shell's job table, so no later wait can hang on it.
    ( setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & echo $! >"$QB_BUILD_DIR/.xvfb.pid" )
    local tries
    for tries in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$n" ]; then
      QB_XVFB_PID=$(cat "$QB_BUILD_DIR/.xvfb.pid")
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}

# Ends this prefix's Wine processes and our Xvfb.
qb_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$QB_XVFB_PID" ]; then
    kill "$QB_XVFB_PID" >/dev/null 2>&1 || true
    QB_XVFB_PID=
  fi
}

# Starts this prefix's wineserver and lets Wine's background processes settle, so that the first
# program does not wait on them.
qb_warm_up() {
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
