#!/bin/bash
# The Replays screen in a real program on a desktop of any size: three kept
# replays listed, the newest watched at 4x and taken over, the new game's
# replay kept beside them and playing back to its own summary. Pictures of
# the screens looked at go to OUT_DIR, named by the program and LABEL.
#   replays_screen.sh PROGRAM DATA_DIR REPLAYS_DIR OUT_DIR LABEL
set -uo pipefail
program=$1 data=$2 replays=$3 out_dir=$4 label=$5
source "$(dirname "$0")/x_session.sh"
make_work_dir shooter-replays-screen
use_player_folders_in "$work"
export SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
name=$(basename "$program")
mkdir -p "$out_dir"
fail() { echo "FAIL: $*"; cat "$work/out" "$work/err" 2>/dev/null; describe_threads; exit 1; }
shot() { screenshot "$out_dir/$name-$1-$label.png"; }

kept=$XDG_DATA_HOME/shooter/replays
mkdir -p "$kept"
cp "$replays/menu.rpl" "$kept/2026-01-01_10-00-00.rpl"
cp "$replays/boss.rpl" "$kept/2026-01-02_10-00-00.rpl"
cp "$replays/death.rpl" "$kept/2026-01-03_10-00-00.rpl"
touch -d "2026-01-01 10:00" "$kept/2026-01-01_10-00-00.rpl"
touch -d "2026-01-02 10:00" "$kept/2026-01-02_10-00-00.rpl"
touch -d "2026-01-03 10:00" "$kept/2026-01-03_10-00-00.rpl"

(cd "$data" && exec "$program") > "$work/out" 2> "$work/err" &
pid=$!
sleep 5
open_replays_screen
shot list
hold_key Return 0.1                                      # the newest: death.rpl
sleep 4
hold_key f 0.1
sleep 0.3
hold_key f 0.1                                           # 4x
sleep 3
shot watching
hold_key t 0.15                                          # take over
xdotool keydown Control_L keydown Up
sleep 1.5
xdotool keyup Up keyup Control_L
sleep 1
shot taken_over
hold_key x 0.3                                           # ends the game taken over
sleep 3
shot list_after
hold_key Escape 0.1                                      # back to the tables
sleep 1.5
hold_key Escape 0.1                                      # to the title
sleep 2
hold_key x 0.3
wait_for_exit
[ "$status" -eq 0 ] || fail "status $status"
count=$(ls "$kept" | wc -l)
[ "$count" -eq 4 ] || fail "kept replays: $(ls "$kept")"
newest=$(ls -t "$kept"/*.rpl | head -n1)
case "$newest" in *2026-01-0?_10-00-00.rpl) fail "no new kept replay";; esac

plays_back_whole "$program" "$data" "$newest"
echo ok
