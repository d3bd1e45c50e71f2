#!/bin/bash
# Where S puts its screenshot, for `shooter` and `shooter-gl` alike: beside
# the game while its working directory is writable, else in screenshots/
# of the player's data folder. The program runs as the unprivileged user
# 65534 (root may write anywhere) with a home folder of its own, in a copy
# of the data that this user may read but not write. Run inside
#   tests/e2e/x_server.sh 640x480x24
#
# usage: screenshot_folder.sh CASE PROGRAM DATA_DIR [ALLEGRO_CFG] [OUT_DIR]
#   CASE     read_only_dir (into the data folder) or writable_dir (beside the game)
#   OUT_DIR  keeps the first screenshot and the screen after the second S
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

case_name=$1 program=$2 data=$3 cfg=${4:-} out_dir=${5:-}

fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no X display; run under tests/e2e/x_server.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: running as another user needs root"; exit 77; }
command -v setpriv > /dev/null || fail "setpriv (util-linux) is missing"

make_work_dir screenshot-folder
chmod 755 "$work"
game=$work/game
home=$work/home
mkdir -p "$game" "$home"
cp -r "$data"/. "$game"/
cp "$program" "$game/program"
if [ -n "$cfg" ]; then sed "s|^alsa_device = .*|alsa_device = null|" "$cfg" > "$game/allegro.cfg"; fi
# The X server's cookie, readable by the other user.
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$home/.Xauthority"
chown -R 65534:65534 "$home"
chmod -R a+rX "$game"
[ "$case_name" = writable_dir ] && chown -R 65534:65534 "$game"

cd "$game"
(unset XDG_CONFIG_HOME XDG_DATA_HOME
 export HOME=$home XAUTHORITY=$home/.Xauthority SHOOTER_NO_MESSAGE_BOX=1
 export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
 exec setpriv --reuid=65534 --regid=65534 --clear-groups timeout 60 ./program -warp 1 \
     > "$work/stdout.txt" 2> "$work/stderr.txt") &
pid=$!

sleep 4
kill -0 "$pid" 2>/dev/null || { cat "$work/stderr.txt" >&2; fail "the program ended by itself"; }
hold_key s 0.3
sleep 1
hold_key s 0.3
sleep 1
screenshot "$work/after.png"
hold_key x
wait_for_exit
[ "$status" -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "exit status $status after X"; }

shots=$home/.local/share/shooter/screenshots
if [ "$case_name" = read_only_dir ]; then
    there=$shots
    ls "$game"/screen*.bmp > /dev/null 2>&1 && fail "a screenshot was written beside the game"
else
    there=$game
    [ -e "$shots" ] && fail "the data folder was made though the game's folder is writable"
fi
for n in 01 02; do
    shot=$there/screen$n.bmp
    [ -f "$shot" ] || { ls -laR "$home" "$game" | head -40 >&2; cat "$work/stderr.txt" >&2; fail "no $shot"; }
    size=$(/usr/bin/identify -format '%wx%h' "$shot")
    [ "$size" = 640x480 ] || fail "$shot is $size, not 640x480"
    # A picture of the level, not a black or empty frame.
    mean=$(/usr/bin/convert "$shot" -colorspace Gray -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "$shot is black (mean $mean)"
done
# Nothing else in the player's home but what the game may make there.
unexpected=$(cd "$home" && find . -mindepth 1 ! -path ./.Xauthority ! -path ./.local \
    ! -path ./.local/share ! -path ./.local/share/shooter ! -path './.local/share/shooter/screenshots*')
[ -z "$unexpected" ] || fail "unexpected files in the home folder: $unexpected"
if [ -n "$out_dir" ]; then
    mkdir -p "$out_dir"
    cp "$there/screen01.bmp" "$out_dir/$case_name-screen01.bmp"
    cp "$work/after.png" "$out_dir/$case_name-after.png"
fi
echo "ok ($case_name): screenshots in $there"
