#!/bin/bash
# Frame times of both renderers on real gameplay: the kept boss replay (the
# heaviest: a boss fight with many particles) played back with -timedemo
# under Xvfb at 640 x 480, shooter-gl on Mesa's software renderer.
#   bench/timedemo.sh [BUILD_DIR] [REPLAY]
# Targets on a 2-core machine: shooter median <= 1 ms and p99 <= 3 ms;
# shooter-gl median <= 4 ms. Exits 1 when a target is missed.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
replay=$(realpath "${2:-$here/tests/replays/boss.rpl}")
status=0
for program in shooter shooter-gl; do
    [ -x "$build/$program" ] || continue
    line=$(cd "$build/data" && SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
        timeout 900 xvfb-run -a -s "-screen 0 640x480x24" "$build/$program" -window -timedemo "$replay" \
        2>/dev/null | grep '^timedemo:')
    echo "$program: $line"
    median=$(sed -n 's/.*median \([0-9.]*\).*/\1/p' <<< "$line")
    p99=$(sed -n 's/.*p99 \([0-9.]*\).*/\1/p' <<< "$line")
    [ -n "$median" ] || { status=1; continue; }
    if [ "$program" = shooter ]; then
        awk -v m="$median" -v p="$p99" 'BEGIN { exit !(m <= 1 && p <= 3) }' || status=1
    else
        awk -v m="$median" 'BEGIN { exit !(m <= 4) }' || status=1
    fi
done
exit $status
