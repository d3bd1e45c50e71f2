#!/bin/bash
# Frame times on real gameplay: kept replays played back with -timedemo by
# the game on the headless binding (the game's own work: no display, no
# sound) and by both programs under Xvfb at 640 x 480, shooter-gl on Mesa's
# software renderer. A frame is a turn of the main loop or of a wait (a
# level start's, a restart's), so level starts count as the player sees them.
#   bench/timedemo.sh [BUILD_DIR] [REPLAY...]      (default: the boss replay)
# Targets on a 2-core machine: no frame over 50 ms in any program;
# shooter median <= 1 ms and p99 <= 3 ms; shooter-gl median <= 4 ms.
# Exits 1 when a target is missed.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shift $(( $# > 0 ? 1 : 0 ))
replays=("$@")
[ ${#replays[@]} -gt 0 ] || replays=("$here/tests/replays/boss.rpl")
status=0
for replay in "${replays[@]}"; do
    replay=$(realpath "$replay")
    for program in bench/shooter-headless shooter shooter-gl; do
        [ -x "$build/$program" ] || continue
        run=(timeout 900 bash "$here/tests/e2e/x_server.sh" 640x480x24 "$build/$program" -window)
        [ "$program" = bench/shooter-headless ] && run=(timeout 900 "$build/$program")
        line=$(cd "$build/data" && SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
            "${run[@]}" -timedemo "$replay" 2>/dev/null | grep '^timedemo:')
        echo "$(basename "$replay") $(basename "$program"): $line"
        median=$(sed -n 's/.*median \([0-9.]*\).*/\1/p' <<< "$line")
        p99=$(sed -n 's/.*p99 \([0-9.]*\).*/\1/p' <<< "$line")
        worst=$(sed -n 's/.*worst \([0-9.]*\).*/\1/p' <<< "$line")
        [ -n "$median" ] || { status=1; continue; }
        awk -v w="$worst" 'BEGIN { exit !(w <= 50) }' || status=1
        if [ "$program" = shooter ]; then
            awk -v m="$median" -v p="$p99" 'BEGIN { exit !(m <= 1 && p <= 3) }' || status=1
        elif [ "$program" = shooter-gl ]; then
            awk -v m="$median" 'BEGIN { exit !(m <= 4) }' || status=1
        fi
    done
done
exit $status
