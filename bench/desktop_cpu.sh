#!/bin/bash
# How much of one processor core each program takes on a 1920 x 1080 desktop:
# on the title menu, in a pause and while playing level 1. Each program runs
# on its own Xvfb; the figures come from /proc (user + system time of all its
# threads over wall time), for the program and for the X server, which does
# the copying of a software-drawn frame.
#
# usage: bench/desktop_cpu.sh [BUILD_DIR [SECONDS [OPTIONS...]]]
#   BUILD_DIR  holds shooter, shooter-gl (when built) and data/ (default: build)
#   SECONDS    measured per screen (default 10)
#   OPTIONS    passed to both programs, e.g. -window -nocap
# Needs Xvfb, xdotool and a built data folder. Prints one line per program
# and screen; the figures are shares of one core (1.00 = a core kept busy).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
shift $(($# > 2 ? 2 : $#))
options=("$@")
settle=4   # the start-up, the level screen and the fades before measuring

fail() { echo "desktop_cpu: $*" >&2; exit 1; }
[ -f "$build/data/font.bmp" ] || fail "$build/data is not a built data folder"
command -v Xvfb > /dev/null || fail "Xvfb is missing"
command -v xdotool > /dev/null || fail "xdotool is missing"

ticks_per_second=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/desktop-cpu-XXXXXX)
xpid="" pid=""
finish() {
    if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; fi
    if [ -n "$xpid" ]; then kill "$xpid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap finish EXIT
cp -r "$build/data/." "$work/"

# The server picks a free display number itself and writes it once it is
# ready, so that runs beside other X tests do not collide.
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

export SHOOTER_NO_MESSAGE_BOX=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# utime + stime of a process and all its threads, in clock ticks.
cpu_ticks() {   # pid
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The share of one core the program and the X server used over $seconds.
measure() {   # label
    local p0 x0 p1 x1 t0 t1
    kill -0 "$pid" 2> /dev/null || { cat "$work/out.txt" >&2; fail "$1: the program has ended"; }
    t0=$(date +%s.%N) p0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xpid")
    sleep "$seconds"
    t1=$(date +%s.%N) p1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xpid")
    awk -v name="$program_name" -v label="$1" -v p=$((p1 - p0)) -v x=$((x1 - x0)) \
        -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" \
        'BEGIN { w = t1 - t0; printf "%-11s %-8s program %5.2f   X server %5.2f\n",
                 name, label, p / hz / w, x / hz / w }'
}

start() {   # arguments...
    (cd "$work" && exec "$program" "${options[@]}" "$@" > "$work/out.txt" 2>&1) &
    pid=$!
    sleep "$settle"
    # Without a window manager nobody hands out the focus: give it ourselves.
    local window
    window=$(xdotool search --pid "$pid" 2> /dev/null | tail -1 || true)
    if [ -n "$window" ]; then xdotool windowfocus "$window" 2> /dev/null || true; fi
    sleep 0.5
}

stop() {
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
}

tap() {   # key
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

echo "share of one core over $seconds s at 1920x1080${options:+ with ${options[*]}}"
for program_name in shooter shooter-gl; do
    program="$build/$program_name"
    [ -x "$program" ] || { echo "$program_name: not built, skipped"; continue; }
    start
    measure menu
    stop
    start -warp 1
    measure playing
    tap p
    sleep 0.5
    measure pause
    stop
done
