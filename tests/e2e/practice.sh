#!/bin/bash
# Practice in a real program, as a player meets it: New game, Normal, the
# start chooser (progress.txt offers level 2 and level 1's boss), "Boss of
# level 1", Escape's practice menu, Back to title, X. The game is kept in
# replays/ of the player's data folder and plays back to "replay matches".
# Screenshots of the chooser, the practice HUD and the menu go to OUT_DIR.
#
# usage: practice.sh PROGRAM DATA_DIR OUT_DIR [ALLEGRO_CFG]
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

program=$1 data=$2 out_dir=$3 cfg=${4:-}
name=$(basename "$program")
fail() { echo "FAIL (practice, $name): $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display; run under tests/e2e/x_server.sh"

make_work_dir practice-e2e
use_player_folders_in "$work"
cp -r "$data"/. "$work"/
cp "$program" "$work/$name"
[ -z "$cfg" ] || sed "s|^alsa_device = .*|alsa_device = null|" "$cfg" > "$work/allegro.cfg"
mkdir -p "$out_dir" "$XDG_DATA_HOME/shooter"
printf 'shooter progress 1\nnormal 2 1\n' > "$XDG_DATA_HOME/shooter/progress.txt"
cd "$work"
export SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
hold_seconds=0.15
keys() { for k in "$@"; do hold_key "$k"; sleep 0.35; done; }

timeout 120 "./$name" -window > stdout.txt 2> stderr.txt &
pid=$!
sleep 4
keys Return                 # New game
sleep 1.5
keys Return                 # Normal
sleep 1.5
screenshot "$out_dir/practice_${name}_start_chooser.png"
keys Down Down              # Level 1, Level 2, Boss of level 1
screenshot "$out_dir/practice_${name}_boss_lit.png"
keys Return
sleep 6
screenshot "$out_dir/practice_${name}_boss_practice.png"
keys Escape
sleep 1.5
screenshot "$out_dir/practice_${name}_menu.png"
keys Down Down Return       # Back to title
sleep 3
keys x
wait_for_exit
[ "$status" -eq 0 ] || { cat stderr.txt >&2; fail "the game ended with status $status"; }
# Nothing of the game's own on standard error (ALSA's lines about a missing card aside).
! grep -v '^ALSA lib' stderr.txt | grep -q . || { cat stderr.txt >&2; fail "the game said something on standard error"; }

replays=("$XDG_DATA_HOME"/shooter/replays/*.rpl)
[ "${#replays[@]}" -eq 1 ] && [ -f "${replays[0]}" ] || fail "not one kept replay: ${replays[*]}"
out=$(timeout 120 "./$name" -window -nocap -playdemo "${replays[0]}" 2>/dev/null) || fail "the playback ended with an error: $out"
grep -qx "replay matches" <<< "$out" || fail "the kept replay did not match: $out"
echo "kept $(basename "${replays[0]}"): replay matches"
echo "screens: $out_dir/practice_${name}_*.png"
