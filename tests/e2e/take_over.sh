#!/bin/bash
# A kept replay watched in a real program, fast forwarded, taken over with T
# and played on live: the new kept replay plays back to its own summary.
#   take_over.sh PROGRAM DATA_DIR REPLAY [PICTURE]
# PICTURE: where the watched replay's screen (HUD at 2x) is kept to look at.
set -uo pipefail
program=$1 data=$2 replay=$3 picture=${4:-}
source "$(dirname "$0")/x_session.sh"
make_work_dir shooter-take-over
use_player_folders_in "$work"
export SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
fail() { echo "FAIL: $*"; cat "$work/out" "$work/err" 2>/dev/null; exit 1; }

(cd "$data" && exec "$program" -window -playdemo "$replay") > "$work/out" 2> "$work/err" &
pid=$!
sleep 5
hold_key f 0.15            # 2x
sleep 3
[ -n "$picture" ] && mkdir -p "$(dirname "$picture")" && screenshot "$picture"
hold_key t 0.15            # take over
xdotool keydown Control_L keydown Up
sleep 2
xdotool keyup Up keyup Control_L
sleep 1
hold_key x 0.3
wait_for_exit
[ "$status" -eq 0 ] || fail "status $status"
kept=$(ls "$XDG_DATA_HOME"/shooter/replays/*.rpl 2>/dev/null)
[ "$(wc -w <<< "$kept")" -eq 1 ] || fail "kept replays: $kept"

plays_back_whole "$program" "$data" "$kept"
echo ok
