#!/bin/bash
# End-to-end checks of the real `shooter`, run by ctest inside
#   tests/e2e/x_server.sh 640x480x24
# Each case works in a temporary copy of the data folder, so it may delete
# files, and runs a copy of the executable placed there, because Allegro
# reads allegro.cfg only from the executable's folder.
#
# usage: e2e.sh CASE SHOOTER DATA_DIR ALLEGRO_CFG AUDIO_LEVEL OUT_DIR
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

case_name=$1 shooter=$2 data=$3 cfg=$4 audio_level=$5 out_dir=$6

fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no X display; run under tests/e2e/x_server.sh"
for f in font.bmp menu.bmp item.wav level0.mid; do
    [ -f "$data/$f" ] || fail "$data/$f is missing: build all targets first"
done

make_work_dir shooter-e2e
# The player's folders in the work folder: nothing of the machine's user is read or written.
use_player_folders_in "$work"
cp -r "$data"/. "$work"/
cp "$shooter" "$work/shooter"
mkdir -p "$out_dir"
cd "$work"

# The sound driver writes to ALSA's null device unless a case captures it.
use_audio_device() {
    sed "s|^alsa_device = .*|alsa_device = $1|" "$cfg" > allegro.cfg
}
use_audio_device null

# A bound for a program that hangs; a long walk through the menus sets more.
start_shooter() {
    timeout "${run_bound:-60}" ./shooter "$@" > stdout.txt 2> stderr.txt &
    pid=$!
}

# Allegro reads its keyboard often: a key held 0.15 s is seen.
hold_seconds=0.15

# A fatal error shows Allegro's message box (xmessage) and waits for the
# user; close it as a user would. Without xmessage the game does not wait.
dismiss_message_box() {
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        wid=$(xdotool search --class xmessage 2>/dev/null | head -1 || true)
        if [ -n "$wid" ]; then
            xdotool windowkill "$wid" || true
            return 0
        fi
        sleep 0.1
    done
}

stays_up_then_quits() {
    sleep "${1:-3}"
    kill -0 "$pid" 2>/dev/null || { cat stderr.txt >&2; fail "shooter ended by itself"; }
}

quit_with_x() {
    hold_key x
    wait_for_exit
    [ "$status" -eq 0 ] || { cat stderr.txt >&2; fail "exit status $status after X, expected 0"; }
}

expect_fatal() {   # message
    start_shooter
    dismiss_message_box
    wait_for_exit
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    grep -qxF "$1" stderr.txt || { cat stderr.txt >&2; fail "stderr lacks: $1"; }
}

case "$case_name" in
starts_and_quits)
    start_shooter
    stays_up_then_quits 3
    quit_with_x
    ;;
x_connection_lost)
    # The X server ends the program's connection: the game ends at once,
    # with a failure status.
    start_shooter
    stays_up_then_quits 3
    xkill -id "$(xdotool search --class '^allegro$' | head -1)" > /dev/null
    wait_for_exit
    [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "exit status $status after the connection was lost"
    ;;
missing_sound)
    rm item.wav
    expect_fatal "Couldn't load resource: 'item.wav'"
    ;;
missing_font)
    rm font.bmp
    expect_fatal "Couldn't load font resource: font.bmp"
    ;;
title_screenshot)
    start_shooter
    stays_up_then_quits 3
    screenshot "$out_dir/title.png"
    quit_with_x
    mean=$(/usr/bin/convert "$out_dir/title.png" -colorspace Gray -format '%[fx:mean]' info:)
    spread=$(/usr/bin/convert "$out_dir/title.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    echo "title screenshot $out_dir/title.png: mean $mean, spread $spread"
    awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.02 && s > 0.02) }' ||
        fail "the title screen is black or flat"
    # The menu picture fills the title screen; the highlighted entry and the
    # 16-bit display change little. Swapped red and blue would differ a lot.
    rmse=$(difference "$out_dir/title.png" menu.bmp)
    echo "difference from menu.bmp: $rmse"
    awk -v d="$rmse" 'BEGIN { exit !(d < 0.15) }' || fail "the title screen does not show menu.bmp"
    ;;
title_tune_audible)
    use_audio_device "file:FILE=$work/tune.raw,FORMAT=raw"
    start_shooter
    stays_up_then_quits 3
    quit_with_x
    "$audio_level" tune.raw || fail "the title tune came out silent"
    ;;
shots_audible)
    # Level 1 without its tune: whatever sounds is a sample (the ship's
    # shots while Control is held).
    rm -f level1.mid
    use_audio_device "file:FILE=$work/shots.raw,FORMAT=raw"
    start_shooter -warp 1
    stays_up_then_quits 4
    hold_key ctrl 1.5
    quit_with_x
    "$audio_level" shots.raw || fail "firing made no sound"
    ;;
quiet_by_settings)
    # settings.ini at no music and no effects: the title tune and the shots
    # (level 1 without its tune) are silent, with the same session that
    # sounds in title_tune_audible and shots_audible.
    printf 'sound music 0\nsound effects 0\n' | write_settings
    use_audio_device "file:FILE=$work/tune.raw,FORMAT=raw"
    start_shooter
    stays_up_then_quits 3
    quit_with_x
    silent tune.raw || fail "music = 0, yet the title tune sounded"
    rm -f level1.mid
    use_audio_device "file:FILE=$work/shots.raw,FORMAT=raw"
    start_shooter -warp 1
    stays_up_then_quits 4
    hold_key ctrl 1.5
    quit_with_x
    silent shots.raw || fail "effects = 0, yet firing sounded"
    ;;
rebound_fire)
    # settings.ini puts fire on Space: Space fires, Control no longer does.
    printf 'keys fire Space\n' | write_settings
    rm -f level1.mid
    use_audio_device "file:FILE=$work/control.raw,FORMAT=raw"
    start_shooter -warp 1
    stays_up_then_quits 4
    hold_key ctrl 1.5
    quit_with_x
    silent control.raw || fail "Control still fires"
    use_audio_device "file:FILE=$work/space.raw,FORMAT=raw"
    start_shooter -warp 1
    stays_up_then_quits 4
    hold_key space 1.5
    quit_with_x
    "$audio_level" space.raw || fail "Space does not fire"
    ;;
options_volume)
    # Music at 0 from settings.ini keeps the title silent (quiet_by_settings);
    # the Options screen raises it, the tune is heard, and the file keeps it.
    printf 'sound music 0\n' | write_settings
    use_audio_device "file:FILE=$work/tune.raw,FORMAT=raw"
    start_shooter
    stays_up_then_quits 3
    open_options
    options_keys Down Down Down Right Right Right Right Right Right Right Right Right Right
    stays_up_then_quits 2
    options_keys Escape
    sleep 1   # the title fades in again
    quit_with_x
    "$audio_level" tune.raw || fail "raising the music on the Options screen was not heard"
    grep -qx 'music = 100' "$XDG_CONFIG_HOME/shooter/settings.ini" ||
        { cat "$XDG_CONFIG_HOME/shooter/settings.ini" >&2; fail "music = 100 was not saved"; }
    ;;
options_rebound_fire)
    # Fire moved to Space on the Options screen: saved on leaving, and in the
    # next game Space fires (level 1 without its tune: what sounds is a shot).
    start_shooter
    stays_up_then_quits 3
    open_options
    options_keys Down Down Down Down Down Down Down Down Down Return space Escape
    sleep 1
    quit_with_x
    grep -qx 'fire = Space' "$XDG_CONFIG_HOME/shooter/settings.ini" ||
        { cat "$XDG_CONFIG_HOME/shooter/settings.ini" >&2; fail "fire = Space was not saved"; }
    rm -f level1.mid
    use_audio_device "file:FILE=$work/space.raw,FORMAT=raw"
    start_shooter -warp 1
    stays_up_then_quits 4
    hold_key space 1.5
    quit_with_x
    "$audio_level" space.raw || fail "Space does not fire after rebinding on the Options screen"
    ;;
difficulty_choice)
    # New game asks for the difficulty: Down to Hard, Enter; the choice is
    # kept in settings.ini for the next game, which the chooser preselects.
    start_shooter
    stays_up_then_quits 3
    hold_key Return                  # New game, the first entry
    sleep 1.5
    screenshot "$out_dir/difficulty_normal.png"
    options_keys Down
    screenshot "$out_dir/difficulty_hard.png"
    d=$(difference "$out_dir/difficulty_normal.png" "$out_dir/difficulty_hard.png")
    awk -v d="$d" 'BEGIN { exit !(d > 0.001) }' || fail "Down did not move the chooser's highlight"
    options_keys Return
    sleep 6   # the level's title card takes no keys
    quit_with_x
    grep -qx 'difficulty = hard' "$XDG_CONFIG_HOME/shooter/settings.ini" ||
        { cat "$XDG_CONFIG_HOME/shooter/settings.ini" >&2; fail "difficulty = hard was not saved"; }
    # The next start preselects Hard: Escape leaves the chooser as it was.
    start_shooter
    stays_up_then_quits 3
    hold_key Return
    sleep 1.5
    screenshot "$out_dir/difficulty_kept.png"
    options_keys Escape
    sleep 1
    quit_with_x
    d=$(difference "$out_dir/difficulty_kept.png" "$out_dir/difficulty_hard.png")
    awk -v d="$d" 'BEGIN { exit !(d < 0.02) }' || fail "the next start does not preselect Hard ($d)"
    echo "the chooser: $out_dir/difficulty_normal.png, $out_dir/difficulty_hard.png"
    ;;
menu_session)
    # A player's walk: the title, a new game, back to the menu, resume, quit.
    snap() { screenshot "$out_dir/$1.png"; }
    # The menu as it looks with each entry highlighted.
    for n in 1 2 3 4 5 6; do
        /usr/bin/convert menu.bmp \( "menu$n.bmp" -transparent '#FF00FF' \) -composite "entry$n.png"
    done
    highlighted() {   # -> 0..5, the entry whose picture the screen is nearest to
        snap menu_now
        best=0 best_d=9
        for n in 1 2 3 4 5 6; do
            d=$(difference "$out_dir/menu_now.png" "entry$n.png")
            if awk -v d="$d" -v b="$best_d" 'BEGIN { exit !(d < b) }'; then best=$((n - 1)) best_d=$d; fi
        done
        echo "$best"
    }
    # A held arrow moves ten times a second; tap until the wanted entry shows.
    select_entry() {
        for _ in $(seq 15); do
            h=$(highlighted)
            [ "$h" -eq "$1" ] && return 0
            if [ "$h" -lt "$1" ]; then hold_key Down 0.06; else hold_key Up 0.06; fi
            sleep 0.3
        done
        fail "could not highlight entry $1 (at $h)"
    }
    on_menu() { awk -v d="$(difference "$1" menu.bmp)" 'BEGIN { exit !(d < 0.15) }'; }
    lit() { awk -v m="$(/usr/bin/convert "$1" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.01) }'; }
    alive() { kill -0 "$pid" 2>/dev/null || { cat stderr.txt >&2; fail "the game ended: $1"; }; }
    # Waits (at most ~25 s on a busy machine) until the screen shows the menu
    # ("menu") or a lit level ("level"), keeping the last picture as NAME.
    wait_for_screen() {   # what name
        for _ in $(seq 50); do
            alive "waiting for $1"
            snap "$2"
            if [ "$1" = menu ]; then on_menu "$out_dir/$2.png" && return 0
            else ! on_menu "$out_dir/$2.png" && lit "$out_dir/$2.png" && return 0; fi
            sleep 0.5
        done
        fail "no $1 on screen (see $out_dir/$2.png)"
    }
    run_bound=120   # about 30 s of walking, more on a busy machine
    start_shooter
    stays_up_then_quits 3
    wait_for_screen menu session_title
    select_entry 1
    cp "$out_dir/menu_now.png" "$out_dir/session_resume_highlighted.png"
    select_entry 0
    hold_key Return                  # new game: the difficulty chooser
    sleep 1
    snap session_difficulty
    hold_key Return                  # Normal, preselected: level 1
    wait_for_screen level session_level1
    xdotool keydown Right keydown ctrl
    sleep 1.5
    xdotool keyup Right keyup ctrl
    snap session_level1_firing
    hold_key Escape                  # back to the menu
    wait_for_screen menu session_menu_again
    select_entry 1
    hold_key Return                  # resume
    wait_for_screen level session_resumed
    # The first lit picture can be the start of the fade in, which takes
    # no keys: on a quick machine an Escape then was lost.
    sleep 1.5
    hold_key Escape
    wait_for_screen menu session_menu_last
    select_entry 5
    hold_key Return                  # quit
    wait_for_exit
    [ "$status" -eq 0 ] || { cat stderr.txt >&2; fail "exit status $status after Quit, expected 0"; }
    echo "screenshots in $out_dir/session_*.png"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
