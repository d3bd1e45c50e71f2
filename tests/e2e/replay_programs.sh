#!/bin/bash
# A kept replay plays back to its recorded summary in a real program: the
# same inputs give the same game in every build.
#   replay_programs.sh PROGRAM DATA_DIR REPLAY
set -uo pipefail
program=$1 data=$2 replay=$3
out=$(cd "$data" && SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
      "$program" -window -nocap -playdemo "$replay" 2>/dev/null)
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "status $status"; exit 1; }
grep -qx "replay matches" <<< "$out" || exit 1
echo ok
