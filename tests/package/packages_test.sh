#!/usr/bin/env bash
# Tests of the two Debian packages `make package` builds, unpacked into temporary roots:
#  - voxserver: its files and modes, the unit (systemd-analyze verify), the default settings
#    accepted by the packaged server, the maintainer scripts enabling and purging;
#  - quibbly-suite: its files and modes, menu entries pointing at real launchers and icons, and a
#    launcher run with a fresh HOME under Xvfb that makes the user's folder and shows the messenger.
#   tests/package/packages_test.sh DEB_FOLDER WIN_BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
debs=$(cd "${1:?folder of the .deb files}" && pwd)
win_build=${2:?Windows build folder}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

work=$(mktemp -d)
cleanup() {
    declare -F qb_stop >/dev/null && qb_stop
    rm -rf "$work"
}
trap cleanup EXIT

# check_entries ROOT DEB, then lines "PATH MODE" on stdin: each path is in the package with that
# mode, owned by root.
check_entries() {
    local root=$1 deb=$2 path mode listing actual owner
    listing=$(dpkg-deb -c "$deb")
    while read -r path mode; do
        [ -n "$path" ] || continue
        if [ ! -e "$root$path" ] && [ ! -L "$root$path" ]; then
            fail "$(basename "$deb"): $path is missing"
            continue
        fi
        actual=$(stat -c '%a' "$root$path")
        [ -L "$root$path" ] && actual="link"
        [ "$actual" = "$mode" ] || fail "$(basename "$deb"): $path has mode $actual, not $mode"
        owner=$(awk -v p=".$path" '$6 == p || $6 == p "/" { print $2 }' <<<"$listing")
        [ "$owner" = root/root ] || fail "$(basename "$deb"): $path is owned by '$owner'"
    done
}

# No file or folder of a package may be writable by anyone but root.
check_not_writable() {
    local root=$1 name=$2 loose
    loose=$(find "$root" -mindepth 1 ! -type l -perm /022 -printf '/%P\n')
    [ -z "$loose" ] || fail "$name: writable by group or others: $loose"
}

# ---- voxserver ----
server_deb=$(ls "$debs"/voxserver_*_*.deb 2>/dev/null | head -n 1)
if [ -z "$server_deb" ]; then
    fail "no voxserver_*.deb in $debs"
else
    root=$work/voxserver
    dpkg-deb -x "$server_deb" "$root"
    check_entries "$root" "$server_deb" <<'EOF'
/usr/sbin/voxserver 755
/lib/systemd/system/voxserver.service 644
/etc/default/voxserver 644
/etc/voxserver/voxservers.txt 644
/usr/share/man/man8/voxserver.8.gz 644
/usr/share/doc/voxserver/copyright 644
/usr/share/doc/voxserver/changelog.gz 644
/etc/voxserver 755
/usr/share/doc/voxserver 755
EOF
    check_not_writable "$root" voxserver
    depends=$(dpkg-deb -f "$server_deb" Depends)
    [[ $depends == *libsodium* ]] || fail "voxserver depends on '$depends', not on libsodium"
    file "$root/usr/sbin/voxserver" | grep -q 'ELF.*, stripped' ||
        fail "voxserver is not a stripped ELF program"
    man -l "$root/usr/share/man/man8/voxserver.8.gz" 2>/dev/null | grep -q 'directory server' ||
        fail "the man page does not render"

    control=$work/voxserver-control
    dpkg-deb -e "$server_deb" "$control"
    for script in postinst prerm postrm; do
        [ "$(stat -c '%a' "$control/$script")" = 755 ] || fail "$script is not mode 755"
        sh -n "$control/$script" || fail "$script does not parse"
    done
    diff <(sort "$control/conffiles") <(printf '%s\n' /etc/default/voxserver /etc/voxserver/voxservers.txt) \
        >/dev/null || fail "conffiles: $(tr '\n' ' ' <"$control/conffiles")"

    # The unit, with the targets it names, checked in the unpacked root: unknown keys, a missing
    # program or a bad value are all reported on the output.
    cp /lib/systemd/system/*.target /lib/systemd/system/*.slice "$root/lib/systemd/system/"
    verify=$(systemd-analyze verify --man=no --root="$root" voxserver.service 2>&1)
    if [ $? -ne 0 ] || [ -n "$verify" ]; then fail "systemd-analyze verify: $verify"; else pass "unit verified"; fi

    # The options the default settings give the unit: the packaged server takes them all (with
    # --help it stops after reading them, so nothing is bound).
    options=$(set -a && . "$root/etc/default/voxserver" &&
              echo "$VOXSERVER_PORT $VOXSERVER_HTTP $VOXSERVER_SERVERS $VOXSERVER_ACCOUNTS $VOXSERVER_STORE $VOXSERVER_LIMITS")
    # shellcheck disable=SC2086  # split into words, as systemd splits $VAR
    if "$root/usr/sbin/voxserver" $options --help >/dev/null 2>"$work/options.err"; then
        pass "default options accepted: $options"
    else
        fail "the packaged server refuses its default options: $(cat "$work/options.err")"
    fi
    grep -q "ExecStart=/usr/sbin/voxserver \$VOXSERVER_PORT \$VOXSERVER_HTTP \$VOXSERVER_SERVERS \$VOXSERVER_ACCOUNTS \$VOXSERVER_STORE \$VOXSERVER_LIMITS" \
        "$root/lib/systemd/system/voxserver.service" || fail "the unit does not pass every setting"

    # The maintainer scripts against recording stand-ins for the systemd helpers: configure
    # enables and starts; remove keeps the state; purge deletes it (under DPKG_ROOT).
    stubs=$work/stubs
    mkdir -p "$stubs"
    for tool in deb-systemd-helper deb-systemd-invoke systemctl; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 0\n' "$tool" "$work/calls" >"$stubs/$tool"
        chmod 755 "$stubs/$tool"
    done
    state=$work/state
    mkdir -p "$state/var/lib/private/voxserver"
    echo "alice hash" >"$state/var/lib/private/voxserver/accounts.txt"
    ln -s private/voxserver "$state/var/lib/voxserver"
    PATH="$stubs:$PATH" DPKG_ROOT=$state sh "$control/postinst" configure ||
        fail "postinst configure failed"
    grep -q "deb-systemd-helper enable voxserver.service" "$work/calls" 2>/dev/null ||
        fail "postinst does not enable the service"
    PATH="$stubs:$PATH" DPKG_ROOT=$state sh "$control/postrm" remove || fail "postrm remove failed"
    [ -f "$state/var/lib/private/voxserver/accounts.txt" ] || fail "remove deleted the accounts"
    grep -q "deb-systemd-helper mask voxserver.service" "$work/calls" 2>/dev/null ||
        fail "postrm remove does not mask the unit"
    PATH="$stubs:$PATH" DPKG_ROOT=$state sh "$control/postrm" purge || fail "postrm purge failed"
    if [ -e "$state/var/lib/private/voxserver" ] || [ -L "$state/var/lib/voxserver" ]; then
        fail "purge left the state behind"
    else
        pass "maintainer scripts enable, keep on remove, delete on purge"
    fi
fi

# ---- quibbly-suite ----
suite_deb=$(ls "$debs"/quibbly-suite_*_all.deb 2>/dev/null | head -n 1)
if [ -z "$suite_deb" ]; then
    fail "no quibbly-suite_*_all.deb in $debs"
    echo "$failures failure(s)"
    exit 1
fi
root=$work/suite
dpkg-deb -x "$suite_deb" "$root"
{
    for program in quibbly sendfile ipkeep voxling164 bookedit voicerec view upgrade qbsetup; do
        echo "/usr/share/quibbly/$program.exe 644"
    done
    for file in quibblya.cfg quibblyd4.cfg echo.wav inpop.wav away.txt qbhelp.txt default.jpg; do
        echo "/usr/share/quibbly/$file 644"
    done
    echo "/usr/bin/quibbly 755"
    for launcher in sendfile ipkeep voxling bookedit voicerec view upgrade setup; do
        echo "/usr/bin/quibbly-$launcher link"
        echo "/usr/share/man/man1/quibbly-$launcher.1.gz link"
    done
    echo "/usr/share/man/man1/quibbly.1.gz 644"
    echo "/usr/share/doc/quibbly-suite/copyright 644"
    echo "/usr/share/doc/quibbly-suite/changelog.gz 644"
} | check_entries "$root" "$suite_deb"
check_not_writable "$root" quibbly-suite
[ "$(readlink "$root/usr/bin/quibbly-sendfile")" = quibbly ] || fail "quibbly-sendfile is no link to quibbly"
[[ $(dpkg-deb -f "$suite_deb" Depends) == *wine* ]] || fail "the suite does not depend on wine"
cmp -s "$root/usr/share/quibbly/quibbly.exe" "$win_build/bin/quibbly.exe" ||
    fail "the packaged messenger is not the built one"

# Every menu entry starts a launcher of the package and shows a 32 x 32 PNG of the package (or a
# theme's icon for the programs that have none of their own).
entries=0
for entry in "$root"/usr/share/applications/*.desktop; do
    entries=$((entries + 1))
    exec_name=$(sed -n 's/^Exec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -e "$root/usr/bin/$exec_name" ] || fail "$(basename "$entry"): Exec=$exec_name is no launcher"
    png=$root/usr/share/icons/hicolor/32x32/apps/$icon.png
    if [ -f "$png" ]; then
        file "$png" | grep -q 'PNG image data, 32 x 32' || fail "$icon.png is not a 32 x 32 PNG"
    elif [[ $icon != *-* ]] || [[ $icon == quibbly* ]]; then
        fail "$(basename "$entry"): no icon $icon"
    fi
done
[ "$entries" -eq 7 ] || fail "$entries menu entries, not 7"

# The launchers against stand-ins for Wine that record what they are asked: each name starts its
# program from the user's folder, with the arguments passed on; a later start keeps the user's
# changed address book and a program the user put in place of a link.
fake_wine=$work/fake-wine
mkdir -p "$fake_wine"
printf '#!/bin/sh\necho "$WINEPREFIX|$PWD|$*" >"%s"\n' "$work/wine-call" >"$fake_wine/wine"
printf '#!/bin/sh\nmkdir -p "$WINEPREFIX/drive_c"\n' >"$fake_wine/wineboot"
printf '#!/bin/sh\nexit 0\n' >"$fake_wine/wineserver"
chmod 755 "$fake_wine"/*
fake_home=$work/fake-home
before=$failures
user=$fake_home/.local/share/quibbly/drive_c/QUIBBLY
while read -r launcher program; do
    rm -f "$work/wine-call"
    HOME=$fake_home XDG_DATA_HOME='' PATH="$fake_wine:$PATH" "$root/usr/bin/$launcher" one "two words" 2>/dev/null
    expected="$fake_home/.local/share/quibbly|$user|$user/$program.exe one two words"
    [ "$(cat "$work/wine-call" 2>/dev/null)" = "$expected" ] ||
        fail "$launcher ran '$(cat "$work/wine-call" 2>/dev/null)', not '$expected'"
done <<'EOF2'
quibbly quibbly
quibbly-sendfile sendfile
quibbly-ipkeep ipkeep
quibbly-voxling voxling164
quibbly-bookedit bookedit
quibbly-voicerec voicerec
quibbly-view view
quibbly-upgrade upgrade
quibbly-setup qbsetup
EOF2
printf 'changed\r\n' >"$user/quibblya.cfg"
rm "$user/sendfile.exe" && printf 'MZ upgraded' >"$user/sendfile.exe"
rm "$user/echo.wav"
HOME=$fake_home XDG_DATA_HOME='' PATH="$fake_wine:$PATH" "$root/usr/bin/quibbly" 2>/dev/null
[ "$(cat "$user/quibblya.cfg")" = $'changed\r' ] || fail "a later start replaced the user's address book"
[ "$(cat "$user/sendfile.exe")" = "MZ upgraded" ] || fail "a later start replaced the user's own program"
cmp -s "$user/echo.wav" "$root/usr/share/quibbly/echo.wav" || fail "a missing sound was not copied again"
HOME=$fake_home XDG_DATA_HOME=$work/elsewhere PATH="$fake_wine:$PATH" "$root/usr/bin/quibbly" 2>/dev/null
[[ $(cat "$work/wine-call") == "$work/elsewhere/quibbly|"* ]] || fail "XDG_DATA_HOME is not followed"
ln -s "$root/usr/bin/quibbly" "$work/quibbly-nothing"
if HOME=$fake_home PATH="$fake_wine:$PATH" "$work/quibbly-nothing" 2>/dev/null; then
    fail "a launcher named for no program started something"
fi
[ "$failures" -eq "$before" ] && pass "nine launchers start their programs and keep the user's files"

# A first start with a HOME of its own: the user's folder is made with the sample files and the
# messenger's window shows. Its services point at loopback so the run reaches nothing outside.
source "$here/../../tools/wine-env.sh" "$win_build"
qbdrive=$QB_BUILD_DIR/bin/qbdrive.exe
unset WINEPREFIX
export HOME=$work/home XDG_DATA_HOME=
folder=$HOME/.local/share/quibbly/drive_c/QUIBBLY
mkdir -p "$folder"
printf '[Hosts]\r\nCheckIP=127.0.0.1:9\r\nUpgrade=127.0.0.1:9\r\n' >"$folder/QuibblyHosts.ini"
if qb_start_xvfb; then
    "$root/usr/bin/quibbly" >"$work/launcher.log" 2>&1 &
    # The driver joins the prefix only once the launcher has made it.
    for _ in $(seq 1 600); do
        [ -f "$HOME/.local/share/quibbly/.quibbly-ready" ] && break
        sleep 0.1
    done
    title="Quibbly v6.04 - Serverless Popup Messenger 2012"
    if WINEPREFIX=$HOME/.local/share/quibbly timeout 60 wine "$qbdrive" wait-window "$title" 30000 \
        >/dev/null 2>&1; then
        pass "the launcher showed the messenger's window"
    else
        fail "no messenger window after the launcher: $(cat "$work/launcher.log")"
    fi
    [ "$(readlink "$folder/quibbly.exe")" = "$root/usr/share/quibbly/quibbly.exe" ] ||
        fail "the user's quibbly.exe is no link to the packaged one"
    [ -L "$folder/RU_VAZI.EXE" ] || fail "no RU_VAZI.EXE in the user's folder"
    for file in quibblya.cfg quibblyd4.cfg echo.wav inpop.wav; do
        cmp -s "$folder/$file" "$root/usr/share/quibbly/$file" ||
            fail "the user's $file is not the packaged sample"
    done
    WINEPREFIX=$HOME/.local/share/quibbly wineserver -k >/dev/null 2>&1
    WINEPREFIX=$HOME/.local/share/quibbly wineserver -w >/dev/null 2>&1
else
    fail "no Xvfb"
fi

if [ "$failures" -ne 0 ]; then
    echo "packages: $failures failure(s)"
    exit 1
fi
echo "packages: all checks passed"
