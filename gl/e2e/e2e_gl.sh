#!/bin/bash
# End-to-end checks of the real `shooter-gl`, run by ctest inside
#   tests/e2e/x_server.sh 640x480x24
# with Mesa's software OpenGL. Each case works in a temporary copy of the
# data folder. SDL_AUDIODRIVER=disk records the mix to a raw file (16-bit
# stereo, 44100 Hz); =dummy discards it.
#
# usage: e2e_gl.sh CASE SHOOTER_GL DATA_DIR OUT_DIR AUDIO_LEVEL SHOOTER ALLEGRO_CFG CLOSE_WINDOW
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/x_session.sh"

case_name=$1 shooter_gl=$2 data=$3 out_dir=$4 audio_level=$5 shooter=${6:-} cfg=${7:-} close_window=${8:-}

fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no X display; run under tests/e2e/x_server.sh"
for f in font.bmp menu.bmp ship.bmp item.wav level0.mid; do
    [ -f "$data/$f" ] || fail "$data/$f is missing: build all targets first"
done

make_work_dir shooter-gl-e2e
# The player's folders in the work folder: nothing of the machine's user is read or written.
use_player_folders_in "$work"
cp -r "$data"/. "$work"/
mkdir -p "$out_dir"
cd "$work"

# A message box would wait for a click that never comes.
export SHOOTER_NO_MESSAGE_BOX=1 LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy

start() {   # program, arguments...
    local program=$1
    shift
    timeout 60 "$program" "$@" > stdout.txt 2> stderr.txt &
    pid=$!
}

# Keys reach the game when it pumps messages: hold them 0.3 s. Software
# OpenGL ends slowly: wait up to 15 s for an exit.
hold_seconds=0.3
exit_wait_tenths=150

stays_up() {
    sleep "${1:-4}"
    kill -0 "$pid" 2>/dev/null || { cat stderr.txt >&2; fail "the program ended by itself"; }
}

# X is read once per turn of the main loop; a press that falls inside a
# level screen's wait is missed, as in `shooter`: press again until it ends.
quit_with_x() {
    for _ in 1 2 3 4 5; do
        hold_key x
        for _ in $(seq 30); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    wait_for_exit
    [ "$status" -eq 0 ] || { cat stderr.txt >&2; fail "exit status $status after X, expected 0"; }
}

mean_of() { /usr/bin/convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }

# Start-up time depends on the machine's load: waits (at most ~40 s) until
# the screen shows a picture, then a moment more, and takes it.
# A program still dark after 30 s has its threads described once, before
# its 60 s limit can end it.
wait_for_picture() {   # file
    local described=0 started=$SECONDS
    for _ in $(seq 80); do
        kill -0 "$pid" 2>/dev/null || { cat stderr.txt >&2; fail "the program ended by itself"; }
        screenshot "$1"
        awk -v m="$(mean_of "$1")" 'BEGIN { exit !(m > 0.02) }' && break
        if [ "$described" = 0 ] && [ $((SECONDS - started)) -ge 30 ]; then
            echo "no picture after $((SECONDS - started)) s" >&2
            describe_threads
            described=1
        fi
        sleep 0.5
    done
    sleep 1
    screenshot "$1"
}

# The SoundFont loads beside the first pictures: on a busy machine a tune
# may begin seconds after them. Waits (at most ~20 s) until the capture
# sounds; the caller checks it afterwards.
wait_for_sound() {   # capture
    for _ in $(seq 40); do
        "$audio_level" "$1" > /dev/null 2>&1 && return 0
        sleep 0.5
    done
}

expect_fatal() {   # message
    start "$shooter_gl"
    wait_for_exit
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    grep -qxF "$1" stderr.txt || { cat stderr.txt >&2; fail "stderr lacks: $1"; }
}

case "$case_name" in
starts_and_quits)
    start "$shooter_gl"
    wait_for_picture menu.png
    stays_up 1
    quit_with_x
    ;;
title_screenshot)
    start "$shooter_gl"
    wait_for_picture "$out_dir/gl_title.png"
    quit_with_x
    d=$(difference "$out_dir/gl_title.png" menu.bmp)
    echo "difference from menu.bmp: $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.1) }' || fail "the title screen does not show menu.bmp"
    ;;
same_title_as_shooter)
    # The title screen of both programs at the same moment: the menu with
    # its first entry lit.
    start "$shooter_gl"
    wait_for_picture "$out_dir/gl_title_both.png"
    quit_with_x
    sed "s|^alsa_device = .*|alsa_device = null|" "$cfg" > allegro.cfg
    cp "$shooter" ./shooter
    start ./shooter
    wait_for_picture "$out_dir/allegro_title_both.png"
    # shooter-gl took the keyboard focus, and it went nowhere when its
    # window closed; with no window manager here, give it to shooter's.
    xdotool search --class '^allegro$' windowfocus
    quit_with_x
    d=$(difference "$out_dir/gl_title_both.png" "$out_dir/allegro_title_both.png")
    echo "difference between the two programs' title screens: $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' || fail "the two programs show different title screens"
    ;;
new_game_runs_level1)
    start "$shooter_gl"
    wait_for_picture menu.png
    hold_key Return
    sleep 1
    hold_key Return   # the difficulty chooser: Normal, preselected
    # The level screen, its backdrop and the fade take a few seconds, more
    # on a busy machine: wait until the screen is neither the menu nor black.
    for _ in $(seq 60); do
        sleep 0.5
        screenshot "$out_dir/gl_level1.png"
        d=$(difference "$out_dir/gl_level1.png" menu.png)
        mean=$(mean_of "$out_dir/gl_level1.png")
        awk -v d="$d" -v m="$mean" 'BEGIN { exit !(d > 0.1 && m > 0.01) }' && break
    done
    hold_key ctrl 1
    stays_up 1
    quit_with_x
    echo "level 1: mean $mean, difference from the menu $d"
    awk -v d="$d" -v m="$mean" 'BEGIN { exit !(d > 0.1 && m > 0.01) }' ||
        fail "no level on the screen after a new game"
    ;;
paused_by_a_tap)
    # A short tap of Pause pauses until the next tap; a tap of P resumes
    # just the same (laptops have no Pause key).
    start "$shooter_gl" -warp 1
    wait_for_picture level.png
    stays_up 2
    hold_key Pause 0.05
    sleep 1
    screenshot paused1.png
    sleep 1
    screenshot paused2.png
    d=$(difference paused1.png paused2.png)
    echo "two pictures a second apart while paused: difference $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.001) }' || fail "the game moved while paused"
    hold_key p 0.05
    sleep 1
    screenshot running.png
    d=$(difference paused2.png running.png)
    echo "paused and running again: difference $d"
    awk -v d="$d" 'BEGIN { exit !(d > 0.001) }' || fail "a tap of P did not end the pause"
    quit_with_x
    ;;
x_connection_lost)
    # The X server ends the program's connection (as when it goes away):
    # the game ends, with a failure status, and does not hang on the way out.
    start "$shooter_gl"
    wait_for_picture menu.png
    xkill -id "$(xdotool search --name '^Zenth$' | head -1)" > /dev/null
    # The exit waits for a SoundFont still loading: seconds when busy.
    for _ in $(seq 400); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { describe_threads; fail "the program hung after its connection was lost"; }
    wait_for_exit
    [ "$status" -ne 0 ] || fail "exit status 0 after the connection was lost"
    ;;
no_display)
    # A display that does not answer (here, one that does not exist): the
    # game says so in one line and ends, instead of running unseen.
    n=900
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    DISPLAY=:$n WAYLAND_DISPLAY= expect_fatal "Could not initialize video mode: 640x480."
    [ "$(wc -l < stderr.txt)" -eq 1 ] || { cat stderr.txt >&2; fail "more than one line on stderr"; }
    ;;
missing_ship)
    rm ship.bmp
    expect_fatal "Couldn't load resource: 'ship.bmp'"
    ;;
damaged_ship)
    head -c 100 "$data/ship.bmp" > ship.bmp
    expect_fatal "Not enough memory for resource: 'ship.bmp'"
    ;;
no_sound_device)
    # Without a sound device the game plays silently and says so once: with
    # a driver that does not exist, and with SDL's own choice on a machine
    # that may have no sound card.
    for driver in none-such ""; do
        if [ -n "$driver" ]; then export SDL_AUDIODRIVER=$driver; else unset SDL_AUDIODRIVER; fi
        start "$shooter_gl"
        wait_for_picture "menu_${driver:-default}.png"
        stays_up 1
        quit_with_x
        d=$(difference "menu_${driver:-default}.png" menu.bmp)
        awk -v d="$d" 'BEGIN { exit !(d < 0.1) }' || fail "no title screen without a sound device ($driver)"
        if [ "$driver" = none-such ] || grep -q "No sound device" stderr.txt; then
            grep -qxF "No sound device: playing without sound." stderr.txt ||
                { cat stderr.txt >&2; fail "no notice of the missing sound device"; }
            [ "$(wc -l < stderr.txt)" -eq 1 ] || { cat stderr.txt >&2; fail "more than one line on stderr"; }
        fi
    done
    ;;
title_letterboxed)
    # Full screen over the whole desktop: the title fills the largest
    # centred 4:3 rectangle, black bars around it, and shows the same
    # picture as on a 640 x 480 screen.
    start "$shooter_gl"
    wait_for_picture screen.png
    quit_with_x
    sw=$(/usr/bin/identify -format '%w' screen.png) sh=$(/usr/bin/identify -format '%h' screen.png)
    if [ $((sw * 3)) -ge $((sh * 4)) ]; then h=$sh w=$((sh * 4 / 3)); else w=$sw h=$((sw * 3 / 4)); fi
    x=$(((sw - w) / 2)) y=$(((sh - h) / 2))
    echo "screen ${sw}x${sh}: the frame expected at ${w}x${h}+${x}+${y}"
    /usr/bin/convert screen.png -crop "${w}x${h}+${x}+${y}" +repage -resize '640x480!' "$out_dir/gl_title_${sw}x${sh}.png"
    reference=${reference:-$out_dir/gl_title.png}
    [ -f "$reference" ] || fail "$reference is missing: the 640x480 title test makes it"
    d=$(difference "$out_dir/gl_title_${sw}x${sh}.png" "$reference")
    echo "difference from the 640x480 title: $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' || fail "the scaled title differs from the 640x480 one"
    # Each bar (where there is one) is black; the frame reaches its edges.
    /usr/bin/convert screen.png -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" bars.png
    m=$(/usr/bin/convert bars.png -colorspace Gray -format '%[fx:maxima]' info:)
    echo "brightest pixel outside the frame: $m"
    awk -v m="$m" 'BEGIN { exit !(m < 0.02) }' || fail "the bars are not black"
    for edge in "${w}x1+${x}+${y}" "${w}x1+${x}+$((y + h - 1))" "1x${h}+${x}+${y}" "1x${h}+$((x + w - 1))+${y}"; do
        e=$(/usr/bin/convert screen.png -crop "$edge" +repage -colorspace Gray -format '%[fx:maxima]' info:)
        awk -v e="$e" 'BEGIN { exit !(e > 0.05) }' || fail "the frame does not reach its edge $edge"
    done
    ;;
alt_enter_switches)
    # Alt+Enter: from full screen to the largest whole multiple of 640 x 480
    # that fits the desktop, and back.
    start "$shooter_gl"
    wait_for_picture full.png
    geometry() { xdotool search --name '^Zenth$' getwindowgeometry | sed -n 's/.*Geometry: //p' | head -1; }
    g=$(geometry)
    echo "full screen: $g"
    xdotool key alt+Return
    sleep 2
    w=$(geometry)
    echo "window: $w"
    # Resized to another shape, the window shows the frame in 4:3 with bars.
    id=$(xdotool search --name '^Zenth$' | head -1)
    xdotool windowsize "$id" 1000 600
    sleep 2
    r=$(geometry)
    echo "resized: $r"
    pos=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
    wx=${pos% *} wy=${pos#* }
    screenshot resized.png
    /usr/bin/convert resized.png -crop "800x600+$((wx + 100))+$wy" +repage -resize '640x480!' resized_frame.png
    d=$(difference resized_frame.png "$out_dir/gl_title.png")
    echo "the frame in the resized window against the 640x480 title: $d"
    for bar in "100x600+$wx+$wy" "100x600+$((wx + 900))+$wy"; do
        m=$(/usr/bin/convert resized.png -crop "$bar" +repage -colorspace Gray -format '%[fx:maxima]' info:)
        awk -v m="$m" 'BEGIN { exit !(m < 0.02) }' || fail "the bar $bar of the resized window is not black"
    done
    xdotool key alt+Return
    sleep 2
    f=$(geometry)
    echo "full screen again: $f"
    stays_up 1
    quit_with_x
    [ "$w" = "${expected_window:-1280x960}" ] || fail "window $w, expected ${expected_window:-1280x960}"
    [ "$f" = "$g" ] || fail "full screen again is $f, was $g"
    [ "$r" = 1000x600 ] || fail "the window did not take the size 1000x600 ($r)"
    awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' || fail "the resized window does not show the frame in 4:3"
    ;;
rasterizer_wakes_late)
    # Mesa's rasterizer threads hand each finished scene back through a
    # fence, which the game's thread frees once it looks done; a rasterizer
    # thread late to wake its waiter then wrote into freed memory, and the
    # game died in free() or of a segfault. Here every one wakes 2 ms late;
    # three playbacks, as a late wake-up need not land on memory in use.
    [ -f "${SLOW_RASTERIZER_WAKE:-}" ] || fail "SLOW_RASTERIZER_WAKE names no library"
    for run in 1 2 3; do
        status=0
        LD_PRELOAD=$SLOW_RASTERIZER_WAKE timeout 90 "$shooter_gl" -timedemo "$REPLAY" > stdout.txt 2> stderr.txt ||
            status=$?
        [ "$status" -eq 0 ] || { cat stderr.txt >&2; fail "timed playback $run ended with status $status"; }
        grep -qx "replay matches" stdout.txt || fail "playback $run said: $(cat stdout.txt)"
    done
    ;;
focus_pauses)
    # Losing the focus pauses the game; it stays paused when the focus comes
    # back, until the player taps P.
    start "$shooter_gl" -warp 1
    wait_for_picture level.png
    stays_up 2
    id=$(xdotool search --name '^Zenth$' | head -1)
    xdotool windowfocus "$(xdotool search --maxdepth 0 '.*' | head -1)"
    sleep 1
    screenshot away1.png
    sleep 1
    screenshot away2.png
    xdotool windowfocus "$id"
    sleep 1
    screenshot back.png
    hold_key p 0.05
    sleep 1
    screenshot resumed.png
    quit_with_x
    d1=$(difference away1.png away2.png) d2=$(difference away2.png back.png) d3=$(difference back.png resumed.png)
    echo "without focus: $d1; focus back: $d2; after P: $d3"
    awk -v d="$d1" 'BEGIN { exit !(d < 0.001) }' || fail "the game ran on without the focus"
    awk -v d="$d2" 'BEGIN { exit !(d < 0.001) }' || fail "the game resumed by itself when the focus came back"
    awk -v d="$d3" 'BEGIN { exit !(d > 0.001) }' || fail "a tap of P did not resume"
    ;;
press_moves_one_entry)
    # An ordinary 150 ms press of Down moves the highlight from "New game"
    # to the next entry, not two.
    for n in 1 2 3; do
        /usr/bin/convert menu.bmp \( "menu$n.bmp" -transparent '#FF00FF' \) -composite "entry$n.png"
    done
    start "$shooter_gl"
    wait_for_picture menu.png
    # One xdotool for the whole press: a second one's start-up would lengthen
    # the press on a busy machine.
    xdotool keydown Down sleep 0.15 keyup Down
    sleep 1
    screenshot now.png
    quit_with_x
    best=0 best_d=9
    for n in 1 2 3; do
        d=$(difference now.png "entry$n.png")
        echo "entry $n: $d"
        if awk -v d="$d" -v b="$best_d" 'BEGIN { exit !(d < b) }'; then best=$n best_d=$d; fi
    done
    [ "$best" -eq 2 ] || fail "a 150 ms press of Down highlighted entry $best, expected 2"
    ;;
close_button)
    # The window manager's close request (its button, the desktop's
    # shortcut) ends the game as X does.
    start "$shooter_gl" -window
    wait_for_picture menu.png
    id=$(xdotool search --name '^Zenth$' | head -1)
    [ -n "$id" ] || fail "no window named Zenth"
    "$close_window" "$id"
    wait_for_exit
    [ "$status" -eq 0 ] || { cat stderr.txt >&2; fail "exit status $status after the close request, expected 0"; }
    ;;
title_tune_audible)
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/tune.raw
    start "$shooter_gl"
    wait_for_picture menu.png
    stays_up 2
    wait_for_sound tune.raw
    quit_with_x
    "$audio_level" tune.raw || fail "the title tune came out silent"
    ;;
shots_audible)
    # Level 1 without its tune: whatever sounds is a sample.
    rm -f level1.mid
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/shots.raw
    start "$shooter_gl" -warp 1
    wait_for_picture level.png
    stays_up 2
    hold_key ctrl 1.5
    quit_with_x
    "$audio_level" shots.raw || fail "firing made no sound"
    ;;
quiet_by_settings)
    # settings.ini at no music and no effects: the title tune and the shots
    # (level 1 without its tune) are silent.
    printf 'sound music 0\nsound effects 0\n' | write_settings
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/tune.raw
    start "$shooter_gl"
    wait_for_picture menu.png
    stays_up 2
    quit_with_x
    silent tune.raw || fail "music = 0, yet the title tune sounded"
    rm -f level1.mid
    export SDL_DISKAUDIOFILE=$work/shots.raw
    start "$shooter_gl" -warp 1
    wait_for_picture level.png
    stays_up 2
    hold_key ctrl 1.5
    quit_with_x
    silent shots.raw || fail "effects = 0, yet firing sounded"
    ;;
virtual_pad_moves_and_fires)
    # SDL's virtual joystick as a game controller (see SHOOTER_VIRTUAL_PAD in
    # gl/platform_sdl.cpp): from 4 s the stick holds down and X fires, at
    # 14 s Start pauses, at 16 s the pad is pulled out. The shots are the
    # orange and yellow of the picture: they fly along the ship's row, which
    # starts at the middle and ends at the bottom.
    rm -f level1.mid
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/shots.raw
    export SHOOTER_VIRTUAL_PAD="4000:down,x;14000:start;14300:;16000:unplug"
    start "$shooter_gl" -warp 1
    wait_for_picture level.png
    sleep 5
    screenshot moved.png
    row=$(/usr/bin/convert moved.png -crop 640x440+0+20 +repage txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\2 \3 \4 \5/p' |
        awk '$2 > 200 && $3 > 60 && $4 < 120 { n++; s += $1 } END { print (n > 50 ? int(s / n + 20) : -1) }')
    echo "the shots' mean row: $row"
    [ "$row" -gt 330 ] || fail "the pad's stick and X did not move the ship down firing (row $row)"
    sleep 6
    screenshot paused1.png
    sleep 1
    screenshot paused2.png
    d=$(difference paused1.png paused2.png)
    echo "two pictures a second apart after Start: difference $d"
    awk -v d="$d" 'BEGIN { exit !(d < 0.001) }' || fail "Start did not pause"
    # The pad is out by now; the game runs on without it, from the keyboard.
    stays_up 2
    hold_key p 0.05
    quit_with_x
    "$audio_level" shots.raw || fail "the pad's fire made no sound"
    ;;
options_volume)
    # Music at 0 from settings.ini keeps the title silent (quiet_by_settings);
    # the Options screen raises it, the tune is heard, and the file keeps it.
    printf 'sound music 0\n' | write_settings
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/tune.raw
    start "$shooter_gl"
    wait_for_picture menu.png
    open_options
    options_keys Down Down Down Right Right Right Right Right Right Right Right Right Right
    stays_up 2
    options_keys Escape
    sleep 1
    wait_for_sound tune.raw
    quit_with_x
    "$audio_level" tune.raw || fail "raising the music on the Options screen was not heard"
    grep -qx 'music = 100' "$XDG_CONFIG_HOME/shooter/settings.ini" ||
        { cat "$XDG_CONFIG_HOME/shooter/settings.ini" >&2; fail "music = 100 was not saved"; }
    ;;
options_rebound_fire)
    # Fire moved to Space on the Options screen: saved on leaving, and in the
    # next game Space fires (level 1 without its tune: what sounds is a shot).
    start "$shooter_gl"
    wait_for_picture menu.png
    open_options
    options_keys Down Down Down Down Down Down Down Down Down Return space Escape
    sleep 1
    quit_with_x
    grep -qx 'fire = Space' "$XDG_CONFIG_HOME/shooter/settings.ini" ||
        { cat "$XDG_CONFIG_HOME/shooter/settings.ini" >&2; fail "fire = Space was not saved"; }
    rm -f level1.mid
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/space.raw
    start "$shooter_gl" -warp 1
    wait_for_picture level.png
    stays_up 2
    hold_key space 1.5
    quit_with_x
    "$audio_level" space.raw || fail "Space does not fire after rebinding on the Options screen"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
