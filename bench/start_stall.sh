#!/bin/bash
# Time to the first picture, started many times on a loaded machine: each
# start gets an X server of its own and the settings of an end-to-end test,
# with processor hogs running beside it. A start still dark after LIMIT
# seconds has every thread's backtrace written (gdb) before it is given up
# at 60 s.
#
# usage: bench/start_stall.sh [BUILD_DIR [STARTS [CASES...]]]
#   BUILD_DIR  holds shooter, shooter-gl and data/ (default: build)
#   STARTS     how many starts, the cases taken in turn (default 40)
#   CASES      of gl_dummy_warp, gl_none_such, gl_default_audio,
#              gl_virtual_pad, allegro_null (default: all five)
# Environment: HOGS processor hogs (default 3), LIMIT seconds (default 10),
# OUT folder for the results and backtraces (default /tmp/start-stall).
# Prints a line per start, then the median, p99 and max of each program;
# exits 1 when a start was slower than LIMIT or showed nothing.
set -uo pipefail
source "$(dirname "$0")/../tests/e2e/x_session.sh"

build=$(cd "${1:-build}" && pwd)
starts=${2:-40}
shift $(($# > 2 ? 2 : $#))
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(gl_dummy_warp gl_none_such gl_default_audio gl_virtual_pad allegro_null)
hogs=${HOGS:-3} limit=${LIMIT:-10} give_up=60
out=${OUT:-/tmp/start-stall}

fail() { echo "start_stall: $*" >&2; exit 2; }
[ -f "$build/data/font.bmp" ] || fail "$build/data is not a built data folder"
for tool in Xvfb xwd convert gdb; do command -v "$tool" > /dev/null || fail "$tool is missing"; done

mkdir -p "$out"
results=$out/results.txt
: > "$results"
work=$(mktemp -d /tmp/start-stall-XXXXXX)
hog_pids=() xpid="" pid=""
stop_pid() {   # pid
    [ -n "$1" ] || return 0
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
finish() {
    stop_pid "$pid"
    stop_pid "$xpid"
    for h in "${hog_pids[@]}"; do stop_pid "$h"; done
    rm -rf "$work"
}
trap finish EXIT

for _ in $(seq "$hogs"); do
    yes > /dev/null &
    hog_pids+=($!)
done

# The screen is a picture once its mean grey passes 0.02, as in gl/e2e/e2e_gl.sh.
shows_picture() {
    local m
    m=$(xwd -root -silent 2> /dev/null | convert xwd:- -colorspace Gray -format '%[fx:mean]' info: 2> /dev/null)
    awk -v m="${m:-0}" 'BEGIN { exit !(m > 0.02) }'
}

# Starts the program of case $1 in a fresh copy of the data and its player
# folders, with the environment its test uses.
launch() {   # case
    rm -rf "$work/run"
    mkdir -p "$work/run/home"
    cp -r "$build/data/." "$work/run/"
    local program=$build/shooter-gl args=() env=(-u SDL_AUDIODRIVER SHOOTER_NO_MESSAGE_BOX=1 LIBGL_ALWAYS_SOFTWARE=1
        XDG_CONFIG_HOME=$work/run/home/config XDG_DATA_HOME=$work/run/home/share)
    case "$1" in
    gl_dummy_warp) env+=(SDL_AUDIODRIVER=dummy) args=(-warp 1) ;;
    gl_none_such) env+=(SDL_AUDIODRIVER=none-such) ;;
    gl_default_audio) ;;
    gl_virtual_pad)
        env+=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/run/shots.raw
            "SHOOTER_VIRTUAL_PAD=4000:down,x;14000:start;14300:;16000:unplug") args=(-warp 1) ;;
    allegro_null)
        sed "s|^alsa_device = .*|alsa_device = null|" "$build/allegro.cfg" > "$work/run/allegro.cfg"
        cp "$build/shooter" "$work/run/shooter"
        program=$work/run/shooter ;;
    *) fail "unknown case $1" ;;
    esac
    (cd "$work/run" && exec env "${env[@]}" "$program" "${args[@]}" > stdout.txt 2> stderr.txt) &
    pid=$!
}

echo "$starts starts beside $hogs hogs; backtraces of starts slower than $limit s in $out"
for i in $(seq "$starts"); do
    name=${cases[$(((i - 1) % ${#cases[@]}))]}
    # A fresh server for each start, on a display number it picks itself.
    start_xvfb "$work" || fail "Xvfb did not start"
    xpid=$xvfb_pid
    t0=$(date +%s.%N)
    launch "$name"
    seconds=none described=0
    while :; do
        now=$(date +%s.%N)
        elapsed=$(awk -v a="$t0" -v b="$now" 'BEGIN { printf "%.2f", b - a }')
        if ! kill -0 "$pid" 2> /dev/null; then seconds=ended; break; fi
        if shows_picture; then seconds=$elapsed; break; fi
        if [ "$described" = 0 ] && awk -v e="$elapsed" -v l="$limit" 'BEGIN { exit !(e >= l) }'; then
            describe_threads 100 2> "$out/threads_${i}_$name.txt"
            described=1
        fi
        awk -v e="$elapsed" -v g="$give_up" 'BEGIN { exit !(e >= g) }' && break
        sleep 0.1
    done
    echo "$i $name $seconds" | tee -a "$results"
    [ "$seconds" = ended ] && sed 's/^/    /' "$work/run/stderr.txt"
    cp "$work/run/stderr.txt" "$out/stderr_${i}_$name.txt"
    stop_pid "$pid"
    pid=""
    stop_pid "$xpid"
    xpid=""
done

# Median, p99 and max per program (and of all); starts without a picture count as slowest.
summary() {   # label pattern
    awk -v label="$1" -v pattern="$2" '$2 ~ pattern {
            v = ($3 ~ /^[0-9.]+$/) ? $3 : 1e9; if (v == 1e9) bad++; a[n++] = v; if (v > lim) slow++ }
        END {
            if (n == 0) exit
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            p = int(0.99 * (n - 1) + 0.5)
            printf "%-10s %4d starts  median %6.2f s  p99 %s  max %s  slower than %s s: %d  no picture: %d\n",
                label, n, a[int((n - 1) / 2)], (a[p] == 1e9 ? "none" : sprintf("%.2f s", a[p])),
                (a[n - 1] == 1e9 ? "none" : sprintf("%.2f s", a[n - 1])), lim, slow + 0, bad + 0
        }' lim="$limit" "$results"
}
summary shooter-gl '^gl_'
summary shooter '^allegro_'
summary all '.'
awk -v l="$limit" '$3 !~ /^[0-9.]+$/ || $3 > l { bad = 1 } END { exit bad }' "$results"
