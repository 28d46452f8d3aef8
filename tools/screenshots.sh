#!/usr/bin/env bash
# The README's pictures: every program of the suite started under a private Xvfb in a fresh folder
# (its files as the installer writes them), driven by qbdrive into a state worth showing, and its
# window saved as OUT_DIR/NAME.png (each under 60 KB).
#   tools/screenshots.sh BUILD_DIR OUT_DIR [PROGRAM...]
# Everything runs in a Wine prefix of its own (BUILD_DIR/screenshots-prefix), so the tests' prefix
# and its C:\QUIBBLY stay untouched; every service a program asks is played on loopback.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:?build folder}; out=${2:?output folder}; shift 2
mkdir -p "$out"
out=$(cd "$out" && pwd)
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(quibbly sendfile ipkeep voxling164 bookedit voicerec view upgrade qbsetup)

source "$here/wine-env.sh" "$build"
export WINEPREFIX="$QB_BUILD_DIR/screenshots-prefix"
helpers=()
cleanup() {
    local pid
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
    qb_stop
}
trap cleanup EXIT
qb_prepare_prefix
# The virtual desktop with Wine's task bar, so that the tray shows.
if [ ! -f "$WINEPREFIX/.quibbly-shell" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1024x768 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.quibbly-shell"
fi
qb_start_xvfb || exit 1
qb_warm_up

drive() { wine "$QB_BUILD_DIR/bin/qbdrive.exe" "$@" | tr -d "\r"; }

# fresh NAME: an empty folder C:\NAME in the prefix holding the programs and the files the
# installer writes beside them; its Unix path in $folder.
fresh() {
    folder="$WINEPREFIX/drive_c/$1"
    rm -rf "$folder" && mkdir -p "$folder"
    local program
    while read -r program; do cp "$QB_BUILD_DIR/bin/$program.exe" "$folder/"; done \
        <"$QB_BUILD_DIR/programs.txt"
    cp "$QB_BUILD_DIR/bin/qbsetup.exe" "$folder/"
    cp "$repo"/qbsetup/res/* "$QB_BUILD_DIR"/qbsetup/payload/{echo.wav,inpop.wav,default.jpg} \
        "$folder/"
}

# start PROGRAM [ARGUMENTS...]: the program from $folder, in the background.
start() {
    local program=$1; shift
    (cd "$folder" && exec wine "./$program.exe" "$@" >/dev/null 2>&1) &
}

# A loopback address service reporting ADDRESS (default: the caller's); its port in $check_port.
address_service() {
    local port_file
    port_file=$(mktemp)
    python3 "$here/address_server.py" ${1:+--report "$1"} >"$port_file" &
    helpers+=($!)
    for _ in $(seq 1 50); do [ -s "$port_file" ] && break; sleep 0.1; done
    check_port=$(cat "$port_file")
    rm -f "$port_file"
}

# pointer_away: the pointer to the top right corner of Wine's desktop, where no window sits, so
# that no tooltip shows.
pointer_away() {
    python3 - <<'PY'
import ctypes
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 6
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if display:
    x11.XWarpPointer(display, 0, x11.XDefaultRootWindow(display), 0, 0, 0, 0, 1015, 8)
    x11.XFlush(display)
    x11.XCloseDisplay(display)
PY
}

# shot NAME TITLE [PID]: saves the window (with whatever lies on top of it) as NAME.png.
failures=0
shot() {
    pointer_away
    sleep 0.5
    if ! drive ${3:+--pid "$3"} screenshot "$2" "$QB_BUILD_DIR/screenshot-raw.png" >/dev/null; then
        echo "screenshots: no window \"$2\" for $1" >&2
        failures=$((failures + 1))
        return 1
    fi
    squeeze "$1"
}

# squeeze NAME: the raw capture made NAME.png, below 60 KB (256 colours when it must).
squeeze() {
    local raw="$QB_BUILD_DIR/screenshot-raw.png" target="$out/$1.png" size
    convert "$raw" -strip -define png:compression-level=9 "$target"
    if [ "$(stat -c %s "$target")" -ge 61440 ]; then
        convert "$raw" -strip -colors 256 -define png:compression-level=9 "PNG8:$target"
    fi
    size=$(stat -c %s "$target")
    if [ "$size" -ge 61440 ]; then
        echo "screenshots: $1.png is $size bytes, not under 60 KB" >&2
        failures=$((failures + 1))
    fi
    echo "screenshots: $target ($size bytes)"
    rm -f "$raw"
}

# Ends every program of the prefix before the next one starts.
stop_programs() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    local pid
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
    helpers=()
    qb_warm_up
}

# The messenger in a short conversation with Alice, whose side tools/chat_peer.py plays: her
# messages, and her echoes confirming Bob's. Every loopback address is the messenger's own, so
# whatever it sends to Alice would come back to itself: Bob bans his own address (his messages
# are dropped on their return), and cloaks before each of Alice's messages (no echo to her).
shoot_quibbly() {
    local title="Quibbly v6.04 - Serverless Popup Messenger 2012" alice own
    # Address-book entries as the picker lists them: two fields of 15 characters.
    alice=$(printf '%-15s%-15s' 127.0.0.2 '<Alice>')
    own=$(printf '%-15s%-15s' 127.0.0.1 '<LocalHost>')
    fresh Messenger
    address_service
    printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\n' "$check_port" >"$folder/QuibblyHosts.ini"
    start quibbly
    drive wait-window "$title" 30000 >/dev/null || return 1
    for _ in $(seq 1 100); do
        [[ $(drive status "$title") == *"UDP S_"* ]] && break
        sleep 0.2
    done
    sleep 3
    drive set-text "$title" "#104" "Bob" >/dev/null &&
        drive select "$title" "#107" "=$own" >/dev/null &&
        drive menu "$title" "&IPFile" "&Ban User is Off" >/dev/null || return 1
    say_alice() {
        drive menu "$title" "&Functions" "&Cloak is Off" >/dev/null || return 1
        python3 "$here/chat_peer.py" message Alice "$1"
        sleep 1
    }
    say_bob() {
        drive select "$title" "#107" "=$alice" >/dev/null &&
            drive set-text "$title" "#103" "$1" >/dev/null &&
            drive click "$title" "#108" >/dev/null || return 1
        sleep 0.3
        python3 "$here/chat_peer.py" echo Alice Bob "$1"
        sleep 1
    }
    say_alice "Hi Bob! Did the new build start on your machine?" &&
        say_bob "Yes, first time. Even the sounds work." &&
        say_alice "Great - I'll send you the pictures with SENDFILE." &&
        say_bob "OK, receiving now." || return 1
    shot quibbly "$title"
}

# other_pid TITLE PID: the process id of a window TITLE that PID does not own (the newest copy's
# window is on top, so it comes first).
other_pid() {
    local pid
    for _ in $(seq 1 50); do
        pid=$(drive wait-window "$1" 30000) || return 1
        [ "$pid" != "$2" ] && { echo "$pid"; return 0; }
        sleep 0.2
    done
    return 1
}

# get_text TITLE PID CONTROL, wait_for TITLE PID CONTROL TEXT: a control's text, and waiting (up to
# 30 s) until it holds TEXT.
wait_for() {
    for _ in $(seq 1 150); do
        [[ $(drive --pid "$2" get-text "$1" "$3") == *"$4"* ]] && return 0
        sleep 0.2
    done
    echo "screenshots: \"$4\" never showed in $3 of \"$1\"" >&2
    return 1
}

# SENDFILE after a transfer: Alice's copy has sent a picture to Bob's, both on loopback.
shoot_sendfile() {
    local title="SENDFILE v2.1.1 - Quibbly file transfer" bob_pid alice_pid name box
    fresh SendfileBob
    mkdir -p "$folder/Received"
    start sendfile
    bob_pid=$(drive wait-window "$title" 30000) || return 1
    drive --pid "$bob_pid" set-text "$title" "#103" 'C:\SendfileBob\Received' >/dev/null &&
        drive --pid "$bob_pid" click "$title" "#104" >/dev/null || return 1
    for _ in $(seq 1 50); do
        [ "$(drive --pid "$bob_pid" status "$title" 0)" = "Monitoring..." ] && break
        sleep 0.2
    done
    fresh SendfileAlice
    printf '%-15s%-15s\r\n' 127.0.0.1 '<Bob>' >"$folder/QuibblyA.cfg"
    cp "$QB_BUILD_DIR/qbsetup/payload/default.jpg" "$folder/holiday.jpg"
    start sendfile
    alice_pid=$(other_pid "$title" "$bob_pid") || return 1
    drive --pid "$alice_pid" --post click "$title" "#105" >/dev/null || return 1
    box="FT Folder Browser"
    drive --pid "$alice_pid" set-text "$box" "#0x47C" 'C:\SendfileAlice\holiday.jpg' >/dev/null &&
        drive --pid "$alice_pid" --post keys "$box" "#0x47C" "{ENTER}" >/dev/null || return 1
    wait_for "$title" "$alice_pid" "#101" "Upload Completed." || return 1
    sleep 1
    shot sendfile "$title" "$alice_pid"
}

# IP_KEEP after its start-up address check, with its icon in the tray.
shoot_ipkeep() {
    local title="IP_KEEP 1.2"
    fresh IpKeep
    address_service 203.0.113.5
    printf '[Hosts]\r\nCheckIP=127.0.0.1:%s\r\nDynDNS=127.0.0.1:9\r\n' "$check_port" \
        >"$folder/QuibblyHosts.ini"
    printf 'DNS\r\n203.0.113.5\r\n' >"$folder/IP_KEEP_P.cfg"
    printf 'myhost.example.org\r\nme\r\npassword\r\n127.0.0.1:9\r\n' >"$folder/IP_KEEP_D1.cfg"
    start ipkeep
    drive wait-window "$title" 30000 >/dev/null || return 1
    drive --timeout 30000 wait-text "$title" "#106" "203.0.113.5" >/dev/null || return 1
    sleep 1
    shot ipkeep "$title"
    # Minimized, it waits in the tray: the right end of Wine's task bar (the desktop's bottom
    # right corner, at the root window's 0,0).
    drive minimize "$title" >/dev/null || return 1
    sleep 2
    import -silent -window root -crop 320x20+704+748 +repage "$QB_BUILD_DIR/screenshot-raw.png" &&
        squeeze ipkeep-tray
}

# A free UDP port on loopback.
free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The voice program in a conference: Alice has called Bob and Carol, three copies on loopback
# ports of their own, and Bob greets her in the chat.
shoot_voxling164() {
    local title="Voxling v1.64" name port bob_pid carol_pid alice_pid
    declare -A ports
    for name in Bob Carol Alice; do
        port=$(free_port)
        ports[$name]=$port
        fresh "Voxling$name"
        printf '[Voxling]\r\nIdentity=%s\r\nPort=%s\r\n' "$name" "$port" >"$folder/Voxling.ini"
        printf '[Hosts]\r\nVoxlingWeb=http://127.0.0.1:9\r\n' >"$folder/QuibblyHosts.ini"
        [ "$name" = Alice ] && break
        start voxling164
        if [ "$name" = Bob ]; then
            bob_pid=$(drive wait-window "$title" 30000) || return 1
        else
            carol_pid=$(other_pid "$title" "$bob_pid") || return 1
        fi
    done
    start voxling164 "/call:127.0.0.1:${ports[Bob]}"
    drive --pid "$bob_pid" --timeout 30000 --post click "Incoming call" "#6" >/dev/null || return 1
    for _ in $(seq 1 50); do
        alice_pid=$(drive wait-window "$title")
        [ "$alice_pid" != "$bob_pid" ] && [ "$alice_pid" != "$carol_pid" ] && break
        sleep 0.2
    done
    wait_for "$title" "$alice_pid" "#1000" "127.0.0.1:${ports[Bob]}" || return 1
    drive --pid "$alice_pid" set-text "$title" "#1000" "127.0.0.1:${ports[Carol]}" >/dev/null &&
        drive --pid "$alice_pid" --post click "$title" "#1002" >/dev/null &&
        drive --pid "$carol_pid" --timeout 30000 --post click "Incoming call" "#6" >/dev/null ||
        return 1
    for _ in $(seq 1 100); do
        [ "$(drive --pid "$alice_pid" items "$title" "#1024" | wc -l)" -eq 2 ] && break
        sleep 0.2
    done
    sleep 1
    shot voxling164 "$title" "$alice_pid"
}

# window_shot PROGRAM TITLE [ARGUMENTS...]: PROGRAM started from $folder, its window saved once it
# has shown and settled.
window_shot() {
    local program=$1 title=$2
    shift 2
    start "$program" "$@"
    drive wait-window "$title" 30000 >/dev/null || return 1
    sleep 2
    shot "$program" "$title"
}

# The address book editor on the sample address book with two friends added, started with "/L" as
# the messenger starts it (the book loaded at once).
shoot_bookedit() {
    fresh BookEdit
    printf '%-15s%-15s\r\n' 192.0.2.17 '<Alice>' 198.51.100.40 '<Carol>' >>"$folder/quibblya.cfg"
    window_shot bookedit "QuibblyA.CFG Editor v2 - Quibbly suite" /L
}

# The wave recorder as it starts, in its folder.
shoot_voicerec() {
    fresh VoiceRec
    window_shot voicerec "WAV R/P v1.0.03b - Quibbly suite"
}

# The picture viewer showing the picture the installer writes, as the messenger starts it.
shoot_view() {
    fresh View
    window_shot view "Quibbly Photo Viewer - default.jpg" default.jpg
}

# The upgrade helper's one box, with a downloaded messenger beside the old one. The box is left
# unanswered: OK would start the messenger.
shoot_upgrade() {
    fresh Upgrade
    cp "$folder/quibbly.exe" "$folder/quibbly.upg"
    start upgrade
    drive --timeout 30000 box upgrade >/dev/null || return 1
    sleep 1
    shot upgrade upgrade
}

# The installer at its end: everything written into C:\QUIBBLY, asking "Run Quibbly Now?".
shoot_qbsetup() {
    local title="Quibbly v6.04 Install Utility - Quibbly suite"
    # Wine finds C:\QUIBBLY in any letter case.
    find "$WINEPREFIX/drive_c" -maxdepth 1 -iname quibbly -exec rm -rf {} +
    fresh Setup
    start qbsetup
    drive wait-window "$title" 30000 >/dev/null &&
        drive set-text "$title" "#102" 'C:\QUIBBLY' >/dev/null &&
        drive --post click "$title" "#107" >/dev/null &&
        drive --timeout 30000 box-press "Quibbly v6.04 Installation" Yes >/dev/null &&
        drive --timeout 60000 box "Run Quibbly Now?" >/dev/null || return 1
    sleep 1
    shot qbsetup "$title"
    drive box-press "Run Quibbly Now?" No >/dev/null
    # The desktop stays bare for the pictures after this one.
    find "$WINEPREFIX/drive_c/users" -iname quibbly.lnk -delete
}

status=0
for program in "${programs[@]}"; do
    if ! declare -F "shoot_$program" >/dev/null; then
        echo "screenshots: no program '$program'" >&2
        status=1
        continue
    fi
    "shoot_$program" || { echo "screenshots: $program failed" >&2; status=1; }
    stop_programs
done
[ "$failures" -eq 0 ] || status=1
exit $status
