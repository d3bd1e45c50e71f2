#!/bin/bash
# The Allegro binding on a desktop larger (or no larger) than the frame, run
# by ctest inside tests/e2e/x_server.sh at the size the case names. Xvfb has no window
# manager: full screen is a borderless window of the desktop's size at 0,0.
#
# usage: desktop.sh CASE SHOOTER DISPLAY_PROBE CLOSE_WINDOW DATA_DIR ALLEGRO_CFG OUT_DIR
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

case_name=$1 shooter=$2 probe=$3 close_window=$4 data=$5 cfg=$6 out_dir=$7

fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no X display; run under tests/e2e/x_server.sh"
[ -f "$data/menu.bmp" ] || fail "$data/menu.bmp is missing: build all targets first"

make_work_dir shooter-desktop
cp -r "$data"/. "$work"/
cp "$shooter" "$work/shooter"
cp "$probe" "$work/display_probe"
sed "s|^alsa_device = .*|alsa_device = null|" "$cfg" > "$work/allegro.cfg"
mkdir -p "$out_dir"
cd "$work"
export SHOOTER_NO_MESSAGE_BOX=1

read -r desk_w desk_h < <(xdotool getdisplaygeometry)

start() {   # program [arguments]
    timeout 60 "./$1" "${@:2}" > stdout.txt 2> stderr.txt &
    pid=$!
    sleep 3
    kill -0 "$pid" 2>/dev/null || { cat stderr.txt >&2; fail "$1 ended by itself"; }
}

# Sets win, win_x, win_y, win_w, win_h for the program's window.
find_window() {
    win=$(xdotool search --class allegro | head -1)
    [ -n "$win" ] || fail "no window"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}

expect_window() {   # x y w h
    find_window
    [ "$win_x $win_y $win_w $win_h" = "$*" ] ||
        fail "window at $win_x,$win_y size ${win_w}x$win_h, expected at $1,$2 size $3x$4"
}

# The screen shows the menu picture scaled into the rectangle, and nothing
# but black around it.
expect_picture_in() {   # name x y w h
    local shot="$out_dir/$case_name-${desk_w}x$desk_h-$1.png"   # the sizes of a case run at once
    screenshot "$shot"
    /usr/bin/convert "$shot" -crop "$4x$5+$2+$3" +repage -filter point -resize '640x480!' frame.png
    local d
    d=$(difference frame.png menu.bmp)
    echo "$1: the ${4}x$5 rectangle at $2,$3 differs from menu.bmp by $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.15) }' || fail "the picture is not in the rectangle (see $shot)"
    local lit
    lit=$(/usr/bin/convert "$shot" -fill black -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))" \
        -format '%[fx:maxima]' info:)
    [ "$lit" = 0 ] || fail "the bars around the picture are not black (see $shot)"
}

largest_4_3() {   # -> x y w h on the desktop
    local w h
    if [ $((desk_w * 3)) -le $((desk_h * 4)) ]; then w=$desk_w h=$((desk_w * 3 / 4))
    else h=$desk_h w=$((desk_h * 4 / 3)); fi
    echo "$(((desk_w - w) / 2)) $(((desk_h - h) / 2)) $w $h"
}

ends_with_status() {   # status
    wait_for_exit
    [ "$status" -eq "$1" ] || { cat stderr.txt >&2; fail "exit status $status, expected $1"; }
}

case "$case_name" in
fills)
    start shooter
    expect_window 0 0 "$desk_w" "$desk_h"
    expect_picture_in title $(largest_4_3)
    hold_key x
    ends_with_status 0
    ;;
window)
    # The largest whole multiple of 640 x 480 that the desktop holds.
    start display_probe -window menu.bmp
    find_window
    [ "${win_w}x$win_h" = 1280x960 ] || fail "window ${win_w}x$win_h, expected 1280x960"
    expect_picture_in window "$win_x" "$win_y" 1280 960
    ;;
scale_2)
    start display_probe -scale 2 menu.bmp
    expect_window 0 0 "$desk_w" "$desk_h"
    expect_picture_in scale_2 $(((desk_w - 1280) / 2)) $(((desk_h - 960) / 2)) 1280 960
    ;;
alt_enter)
    # On the title, where Enter alone would start a game: the picture stays
    # the menu's.
    start shooter
    expect_window 0 0 "$desk_w" "$desk_h"
    xdotool keydown alt keydown Return; sleep 0.2; xdotool keyup Return keyup alt
    sleep 2
    find_window
    [ "${win_w}x$win_h" = 1280x960 ] || fail "Alt+Enter gave ${win_w}x$win_h, expected a 1280x960 window"
    expect_picture_in windowed "$win_x" "$win_y" 1280 960
    xdotool keydown alt keydown Return; sleep 0.2; xdotool keyup Return keyup alt
    sleep 2
    expect_window 0 0 "$desk_w" "$desk_h"
    expect_picture_in full_again $(largest_4_3)
    hold_key x
    ends_with_status 0
    ;;
close_button)
    start display_probe -window menu.bmp
    find_window
    "$close_window" "$win"
    ends_with_status 0
    ;;
key_presses)
    # Taps far shorter than a frame each count once; a held key, whatever
    # it repeats, counts once.
    start display_probe -scale 1 menu.bmp
    xdotool key --delay 20 p p p
    sleep 0.5
    hold_key p 1.5
    sleep 0.5
    xdotool key Escape
    ends_with_status 2
    presses=$(grep -c '^press P' stdout.txt || true)
    [ "$presses" = 4 ] || { cat stdout.txt >&2; fail "$presses presses of P counted, expected 4"; }
    ;;
focus)
    # Losing the focus releases the keys held.
    start display_probe menu.bmp
    find_window
    xdotool windowfocus "$win"
    sleep 0.5
    xdotool keydown p
    sleep 0.5
    xdotool windowfocus "$(xdotool search --maxdepth 0 '.*' | head -1)"
    sleep 0.5
    xdotool keyup p
    xdotool windowfocus "$win"
    sleep 0.5
    xdotool key Escape
    ends_with_status 2
    cat stdout.txt
    grep -q '^focus 0' stdout.txt || fail "the focus loss was not seen"
    grep -q '^focus 1' stdout.txt || fail "the focus coming back was not seen"
    # The focus moves to the root window, where the pointer is still over
    # ours: Allegro may see P go down again there, but not before our frame.
    grep -A1 '^focus 0' stdout.txt | grep -q '^held P 0' || fail "P stayed held after the focus left"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
