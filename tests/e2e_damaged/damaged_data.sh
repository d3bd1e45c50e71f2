#!/bin/bash
# Damaged data: each data file of the table below is replaced in turn by a
# damaged copy (DAMAGE: truncated = its first half, empty, random = as many
# seeded random bytes, at most 64 KiB), and the program is run on it. It must
# either stop with the file's documented message and status 1, or take the
# documented fallback and quit with X (status 0) - never die by a signal or
# hang. Run by ctest inside tests/e2e/x_server.sh 640x480x24.
#
# usage: damaged_data.sh DAMAGE PROGRAM DATA_DIR [ALLEGRO_CFG]
#   PROGRAM is the game under test (shooter or shooter-gl: the same table).
#   ALLEGRO_CFG, when given, is copied beside the program with its sound sent
#   to ALSA's null device.
set -euo pipefail
source "$(dirname "$0")/../e2e/x_session.sh"

damage=$1 program=$2 data=$3 cfg=${4:-}

# file        expected outcome
#   load      "Couldn't load resource" family: status 1 with the message
#   font      status 1 with "Couldn't load font resource: font.bmp"
#   runs      the game runs (silence, a plain picture): quit with X, status 0
#   level     with -warp 1 the level runs what it could read: quit with X
table="
particle.bmp  load
ship.bmp      load
menu.bmp      load
font.bmp      font
item.wav      load
wind.wav      load
level0.mid    runs
wave1.dat     level
"

fail_count=0
fail() { echo "FAIL: $*" >&2; fail_count=$((fail_count + 1)); }

[ -n "${DISPLAY:-}" ] || { echo "no X display; run under tests/e2e/x_server.sh" >&2; exit 1; }

make_work_dir shooter-damaged
cp -r "$data"/. "$work"/
cp "$program" "$work/game"
if [ -n "$cfg" ]; then
    sed "s|^alsa_device = .*|alsa_device = null|" "$cfg" > "$work/allegro.cfg"
fi
cd "$work"

# Writes the damaged form of a file in place.
damage_file() {   # file
    local size
    size=$(stat -c %s "$1")
    case "$damage" in
    truncated) head -c $((size / 2)) "$1.orig" > "$1" ;;
    empty)     : > "$1" ;;
    random)
        [ "$size" -le 65536 ] || size=65536
        # Seeded by the file's name, so every run damages alike.
        LC_ALL=C awk -v n="$size" -v seed="$(cksum <<< "$1" | cut -d' ' -f1)" \
            'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }' > "$1"
        ;;
    *) echo "unknown damage $damage" >&2; exit 2 ;;
    esac
}

# Allegro shows a fatal message in a box (xmessage) and waits for the user:
# close it as a user would.
dismiss_message_box() {
    local wid
    wid=$(xdotool search --class xmessage 2>/dev/null | head -1 || true)
    [ -z "$wid" ] || xdotool windowkill "$wid" 2>/dev/null || true
}

# Runs the game; returns once it has ended or after `wait_s` seconds, when
# it is asked to quit with X (it must then end within 10 s).
run_game() {   # wait_s args...
    local wait_s=$1; shift
    timeout -s KILL 40 ./game "$@" > stdout.txt 2> stderr.txt &
    pid=$!
    local tenths=$((wait_s * 10)) i
    for ((i = 0; i < tenths; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        dismiss_message_box
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        hold_key x
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            dismiss_message_box
            sleep 0.1
        done
    fi
    status=0
    if kill -0 "$pid" 2>/dev/null; then
        describe_threads
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        status=hang
    else
        wait "$pid" || status=$?
    fi
    pid=""
}

check_case() {   # file expectation
    local file=$1 expect=$2 what="$1 ($damage)"
    mv "$file" "$file.orig"
    cp "$file.orig" "$file"
    damage_file "$file"
    local message outcome
    # On a busy machine the X connection is now and then refused at start-up,
    # before any data is read: that run says nothing about the file; retry.
    local attempt
    for attempt in 1 2 3; do
        case "$expect" in
        load|font) run_game 8 ;;
        runs)      run_game 4 ;;
        level)     run_game 5 -warp 1 ;;
        esac
        grep -q "^Couldn't initialise Allegro" stderr.txt || break
        sleep 1
    done
    # The game's own message; the sound library may print lines of its own.
    message=$(grep -m1 -E "^(Couldn't|Not enough)" stderr.txt || head -1 stderr.txt)
    mv "$file.orig" "$file"

    if [ "$status" = hang ]; then fail "$what: did not end after X"; return; fi
    if [ "$status" -gt 1 ]; then
        fail "$what: status $status (a signal or the timeout)"; cat stderr.txt >&2; return
    fi
    case "$status:$expect" in
    1:load)
        if [ "$message" = "Couldn't load resource: '$file'" ] ||
           [ "$message" = "Not enough memory for resource: '$file'" ]; then
            outcome="stops: $message"
        else
            fail "$what: status 1 with: $message"; return
        fi ;;
    1:font)
        [ "$message" = "Couldn't load font resource: font.bmp" ] ||
            { fail "$what: status 1 with: $message"; return; }
        outcome="stops: $message" ;;
    0:runs|0:level)
        outcome="runs, quits with X (status 0)" ;;
    0:load|0:font)
        # A damaged file the loader still reads as a picture or a sound.
        fail "$what: loaded anyway; the game ran (expected a load message)"; return ;;
    *)
        fail "$what: status $status, expected the $expect outcome: $message"; return ;;
    esac
    printf '%-13s %-9s %s\n' "$file" "$damage" "$outcome"
}

while read -r file expect; do
    [ -n "$file" ] || continue
    [ -f "$file" ] || { fail "$file is missing from $data"; continue; }
    check_case "$file" "$expect"
done <<< "$table"

[ "$fail_count" -eq 0 ] || { echo "$fail_count damaged-data case(s) failed" >&2; exit 1; }
echo "PASS: every damaged ($damage) file stopped the game cleanly or was survived"
