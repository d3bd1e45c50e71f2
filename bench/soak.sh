#!/bin/bash
# An hour without drift: the kept replays (menu, boss, death, nuke) watched
# back to back in one long-lived process of each program, at the normal
# pace, with the process's resident memory (VmRSS) and open files (the
# entries of /proc/PID/fd) sampled every minute and every playback's summary
# checked. shooter and shooter-gl each run on an Xvfb of their own and are
# driven with xdotool as a player would: the title's Credits, the best
# scores, R for the Replays screen, then Enter on each replay in turn and
# back to the list. The headless binding takes no keys from outside:
# build/bench/soak_headless watches the same replays in one process through
# the function the screen's Enter calls, sleeping out each replay's length.
#
# usage: bench/soak.sh [BUILD_DIR [MINUTES [PROGRAMS...]]]
#   BUILD_DIR  holds shooter, shooter-gl, bench/soak_headless and data/ (default: build)
#   MINUTES    how long each program plays, a whole number (default 60)
#   PROGRAMS   of shooter, shooter-gl, headless (default: all three, at once)
# Environment: REPLAYS the folder of the replays (default tests/replays),
# OUT the folder for each program's table and output (default /tmp/soak).
# Prints a table per program (minute, RSS kB, open files, playbacks so far,
# mismatches so far) and a verdict. Flat: from the first sample taken after
# the first playback ended, RSS stays within 1 % of that sample and the open
# files never grow. Exits 1 when a program is not flat, a playback did not
# end in "replay matches" or a program ended early; 2 when it cannot start.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
minutes=${2:-60}
shift $(($# > 2 ? 2 : $#))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(shooter shooter-gl headless)
replays=${REPLAYS:-$here/tests/replays}
out=${OUT:-/tmp/soak}
source "$here/tests/e2e/x_session.sh"

fail() { echo "soak: $*" >&2; exit 2; }
[[ $minutes =~ ^[1-9][0-9]*$ ]] || fail "MINUTES must be a whole number of minutes, not '$minutes'"
[ -f "$build/data/font.bmp" ] || fail "$build/data is not a built data folder"
for r in menu boss death nuke; do [ -f "$replays/$r.rpl" ] || fail "no $replays/$r.rpl"; done
for p in "${programs[@]}"; do
    case $p in
    shooter | shooter-gl) [ -x "$build/$p" ] || fail "$build/$p is not built"
        for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || fail "$tool is missing"; done ;;
    headless) [ -x "$build/bench/soak_headless" ] || fail "$build/bench/soak_headless is not built" ;;
    *) fail "unknown program $p (shooter, shooter-gl or headless)" ;;
    esac
done
rm -rf "$out"
mkdir -p "$out"
export SHOOTER_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

# The Replays screen lists the newest first: menu, boss, death, nuke.
kept_order=(menu boss death nuke)
keep_replays() {   # folder
    mkdir -p "$1"
    local i stamp
    for i in 0 1 2 3; do
        stamp="2026-12-18 01:0$((4 - i)):00"
        cp "$replays/${kept_order[i]}.rpl" "$1/2026-12-18_01-0$((4 - i))-00.rpl"
        touch -d "$stamp" "$1/2026-12-18_01-0$((4 - i))-00.rpl"
    done
}

# A playback's summary is its last line on standard output: "replay
# matches", or what differs, after why it stopped early if it did.
summary_re='^replay (matches|differs|not watched)|; replay (matches|differs)'
playbacks() { grep -cE "$summary_re" "$1" 2> /dev/null || true; }
mismatches() { grep -E "$summary_re" "$1" 2> /dev/null | grep -cvx 'replay matches' || true; }

# One line a minute from the program's start until MINUTES (or until it
# ends): minute, VmRSS in kB, open files, playbacks, mismatches.
sample_every_minute() {   # pid dir started
    local minute=0 rss files wait_s
    while [ "$minute" -le "$minutes" ]; do
        wait_s=$(($3 + minute * 60 - $(date +%s)))
        [ "$wait_s" -gt 0 ] && sleep "$wait_s"
        # A program that has ended (a zombie too) has no VmRSS.
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2> /dev/null)
        [ -n "$rss" ] || break
        files=$(ls "/proc/$1/fd" 2> /dev/null | wc -l)
        echo "$minute $rss $files $(playbacks "$2/out.txt") $(mismatches "$2/out.txt")" >> "$2/table.txt"
        minute=$((minute + 1))
    done
}

# Enter on the chosen replay, then waits for its summary (at most 15
# minutes: the longest replay is under 5); status 1 without one.
watch_one() {   # dir
    local before
    before=$(playbacks "$1/out.txt")
    hold_key Return 0.1
    for _ in $(seq 450); do
        sleep 2
        [ "$(playbacks "$1/out.txt")" -gt "$before" ] && return 0
        kill -0 "$pid" 2> /dev/null || return 1
    done
    return 1
}

# From the title to the Replays screen, then the replays in turn until the
# time is up; the last playback runs to its end.
drive_replays_screen() {   # dir started
    local i=0 end=$(($2 + minutes * 60))
    sleep 8   # the start-up and the title's fade, slower beside the other programs
    open_replays_screen
    while [ "$(date +%s)" -lt "$end" ]; do
        if ! watch_one "$1"; then
            echo "playback $((i + 1)) (${kept_order[i % 4]}) gave no summary" >> "$1/problems.txt"
            kill -0 "$pid" 2> /dev/null && screenshot "$1/no_summary.png" && describe_threads 2>> "$1/problems.txt"
            return 1
        fi
        sleep 2   # back on the list
        i=$((i + 1))
        if [ $((i % 4)) = 0 ]; then
            for _ in 1 2 3; do hold_key Up 0.08; sleep 0.3; done
        else
            hold_key Down 0.08
        fi
        sleep 0.5
    done
}

# One program's soak, in a folder of its own: a copy of the data, its own
# player folders holding the four kept replays, its table and output.
soak_program() {   # name
    local name=$1 dir=$out/$1 started run
    pid="" xvfb_pid="" sampler=""
    trap 'for p in "$pid" "$sampler" "$xvfb_pid"; do [ -n "$p" ] && kill "$p" 2> /dev/null; done' EXIT
    mkdir -p "$dir/run" "$dir/home"
    : > "$dir/table.txt"
    cp -r "$build/data/." "$dir/run/"
    export HOME=$dir/home
    use_player_folders_in "$dir/home"
    keep_replays "$XDG_DATA_HOME/shooter/replays"
    case $name in
    headless) run=("$build/bench/soak_headless" "$minutes.25") ;;   # past the last sample
    shooter)
        # Allegro's sound on ALSA's null device, as the end-to-end tests have
        # it: Allegro reads allegro.cfg beside the program, so a copy runs.
        sed "s|^alsa_device = .*|alsa_device = null|" "$build/allegro.cfg" > "$dir/run/allegro.cfg"
        cp "$build/shooter" "$dir/run/shooter"
        run=("$dir/run/shooter") ;;
    shooter-gl) run=("$build/shooter-gl") ;;
    esac
    if [ "$name" != headless ] && ! start_xvfb "$dir"; then
        echo "Xvfb did not start" >> "$dir/problems.txt"
        return
    fi
    started=$(date +%s)
    (cd "$dir/run" && exec "${run[@]}") > "$dir/out.txt" 2> "$dir/err.txt" &
    pid=$!
    sample_every_minute "$pid" "$dir" "$started" &
    sampler=$!
    # A program that stopped playing has its samples end there.
    [ "$name" = headless ] || drive_replays_screen "$dir" "$started" || kill "$sampler"
    wait "$sampler"
    sampler=""
    if [ "$name" = headless ]; then
        exit_wait_tenths=600 wait_for_exit
    else
        # Back to the tables, to the title, and X.
        hold_key Escape 0.1
        sleep 1.5
        hold_key Escape 0.1
        sleep 2
        hold_key x 0.3
        exit_wait_tenths=300 wait_for_exit
    fi
    [ "$status" = 0 ] || echo "exit status $status" >> "$dir/problems.txt"
    # The table ends early when the program did.
    [ "$(tail -n1 "$dir/table.txt" 2> /dev/null | cut -d' ' -f1)" = "$minutes" ] ||
        echo "ended before minute $minutes" >> "$dir/problems.txt"
}

# The verdict from a table: flat (or what grew) and every playback matched,
# the last one too, which may end after the last sample.
verdict() {   # dir
    awk -v limit=1 -v played="$(playbacks "$1/out.txt")" -v bad="$(mismatches "$1/out.txt")" '
        { minute[n] = $1; rss[n] = $2; files[n] = $3; done[n] = $4; n++ }
        END {
            if (n == 0) { print "no samples"; exit 1 }
            for (b = 0; b < n && done[b] == 0; b++) {}
            if (b == n) { print "no playback ended"; exit 1 }
            low = high = rss[b]; most = files[b]
            for (i = b; i < n; i++) {
                if (rss[i] < low) low = rss[i]
                if (rss[i] > high) high = rss[i]
                if (files[i] > most) most = files[i]
            }
            lo = (low - rss[b]) * 100 / rss[b]; hi = (high - rss[b]) * 100 / rss[b]
            flat = lo >= -limit && hi <= limit && most <= files[b]
            printf "%s: from minute %d, RSS %d kB, %+.2f %% to %+.2f %%; open files %d, at most %d; %d playbacks, %d mismatches\n",
                flat ? "flat" : "NOT FLAT", minute[b], rss[b], lo, hi, files[b], most, played, bad
            # The first playbacks of each replay still raise the heap to what
            # the others leave behind (two rounds, when this was written): the
            # same figures from once every replay has played twice, to tell
            # that apart from drift.
            for (r = b; r < n && done[r] < 8; r++) {}
            if (r < n) {
                low = high = rss[r]; most = files[r]
                for (i = r; i < n; i++) {
                    if (rss[i] < low) low = rss[i]
                    if (rss[i] > high) high = rss[i]
                    if (files[i] > most) most = files[i]
                }
                printf "  (once every replay had played twice, from minute %d: RSS %d kB, %+.2f %% to %+.2f %%; open files %d, at most %d)\n",
                    minute[r], rss[r], (low - rss[r]) * 100 / rss[r], (high - rss[r]) * 100 / rss[r], files[r], most
            }
            exit !(flat && bad == 0)
        }' "$1/table.txt"
}

echo "soak: ${programs[*]} for $minutes minutes; tables and output in $out"
jobs_started=()
for p in "${programs[@]}"; do
    (soak_program "$p") &
    jobs_started+=($!)
    sleep 1   # the X servers and the start-ups a moment apart
done
trap 'kill "${jobs_started[@]}" 2> /dev/null' EXIT
wait "${jobs_started[@]}"
trap - EXIT

result=0
for p in "${programs[@]}"; do
    dir=$out/$p
    echo
    echo "$p"
    printf '%6s %10s %10s %10s %10s\n' minute "RSS kB" "open files" playbacks mismatches
    awk '{ printf "%6d %10d %10d %10d %10d\n", $1, $2, $3, $4, $5 }' "$dir/table.txt" 2> /dev/null
    verdict "$dir" || result=1
    if [ -s "$dir/problems.txt" ]; then
        sed 's/^/problem: /' "$dir/problems.txt"
        result=1
    fi
    grep -E "$summary_re" "$dir/out.txt" | grep -vx 'replay matches' | sed 's/^/mismatch: /'
done
exit $result
