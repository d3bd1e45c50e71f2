# Shell helpers for the tests that run the real programs under Xvfb; sourced
# by tests/e2e, gl/e2e, tests/e2e_damaged and packaging/install_test.sh.
# `pid` is the program a script has started ("" when none runs).

# Makes the temporary working folder $work; on exit it is removed, and a
# program still running is killed.
make_work_dir() {   # name
    work=$(mktemp -d "/tmp/$1-XXXXXX")
    pid=""
    trap remove_work_dir EXIT
}
remove_work_dir() {
    # A program started under `timeout` is that process's child: both go,
    # or a hung program would outlive its test.
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        pkill -9 -P "$pid" 2>/dev/null || true
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}

# Starts an Xvfb of SIZE (default 640x480x24) on a display number the server
# picks itself, so that servers started at once do not collide; its ready
# file goes into FOLDER. Sets DISPLAY and xvfb_pid; status 1 when it does
# not come up within 10 s. Every test server runs with -noreset: by default
# Xvfb resets when its last client leaves (say, a screenshot tool), and a
# program connecting at that moment is refused (measured: 97 of 2000 opens
# while screenshots came and went).
start_xvfb() {   # folder [size]
    local ready=$1/display
    rm -f "$ready"
    Xvfb -displayfd 3 -noreset -screen 0 "${2:-640x480x24}" -nolisten tcp 3> "$ready" > /dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
    [ -s "$ready" ] || return 1
    export DISPLAY=":$(cat "$ready")"
}

# From the title menu to the Replays screen: Credits, the best scores, R.
# Waits after each step for its screen's fade.
open_replays_screen() {
    for _ in 1 2 3; do hold_key Down 0.08; sleep 0.3; done   # Credits
    hold_key Return 0.1
    sleep 2.5
    hold_key space 0.1                                       # the best scores
    sleep 2
    hold_key r 0.1                                           # the Replays screen
    sleep 2
}

# A very short tap can fall between two reads of the keyboard: hold the key
# a while (SECONDS, else $hold_seconds, else 0.3).
hold_key() {   # key [seconds]
    xdotool keydown "$1"
    sleep "${2:-${hold_seconds:-0.3}}"
    xdotool keyup "$1"
}

# Waits (at most $exit_wait_tenths tenths of a second, else 10 s) for the
# program to end and sets `status`.
wait_for_exit() {
    for _ in $(seq "${exit_wait_tenths:-100}"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    status=0
    wait "$pid" || status=$?
    pid=""
}

# What the program's threads are doing, on standard error, with FRAMES
# frames of each backtrace (default 12): for a program that shows nothing
# when it should, so that a failure that comes only under load tells where
# it waits. A program started under `timeout` is that process's child: both
# are described. Then the display it was given, its sockets and the windows
# as the X server has them (x11-utils, when installed): a program can run on
# with no window.
describe_threads() {   # [frames]
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || return 0
    local p t w
    for p in "$pid" $(pgrep -P "$pid" 2>/dev/null); do
        echo "threads of $p, $(cat "/proc/$p/comm" 2>/dev/null) (name, state, waiting in):" >&2
        for t in /proc/"$p"/task/*; do
            echo "  $(cat "$t/comm" 2>/dev/null) $(awk '{ print $3 }' "$t/stat" 2>/dev/null)" \
                "$(cat "$t/wchan" 2>/dev/null)" >&2
            sed 's/^/      /' "$t/stack" 2>/dev/null | head -8 >&2 || true
        done
        echo "  $(tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep '^DISPLAY=' || echo 'no DISPLAY')," \
            "$(ls -l "/proc/$p/fd" 2>/dev/null | grep -c socket) sockets" >&2
        # Which server each socket reaches: an X connection's peer is the
        # server's socket file.
        if command -v ss > /dev/null; then
            local table peers
            table=$(ss -xpa 2>/dev/null || true)
            peers=$(grep -F "pid=$p," <<< "$table" | awk '{ print $8 }' | paste -sd'|' || true)
            grep -E "pid=$p,|^u_str +[A-Z]+ +[0-9]+ +[0-9]+ +[^ ]+ +(${peers:-none}) " <<< "$table" |
                sed 's/^/    /' >&2 || true
        fi
        if command -v gdb > /dev/null; then
            timeout 60 gdb -p "$p" -batch -ex "thread apply all bt ${1:-12}" 2>/dev/null | grep '^#\|^Thread' >&2 || true
        fi
    done
    if command -v xwininfo > /dev/null; then
        echo "windows on $DISPLAY:" >&2
        xwininfo -root -tree 2>/dev/null | grep -E 'child|"' | sed 's/^ */  /' >&2 || true
        for w in $(xwininfo -root -tree 2>/dev/null | awk '/"/ { print $1 }'); do
            xwininfo -id "$w" 2>/dev/null | grep -E 'Map State|geometry' | sed "s/^ */  $w /" >&2 || true
        done
    fi
}

screenshot() {   # file
    xwd -root -silent | /usr/bin/convert xwd:- "$1"
}

# Root-mean-square difference of two pictures, 0 (same) to 1. compare's
# status is 1 whenever the pictures differ at all.
difference() {   # picture picture
    { /usr/bin/compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\)).*/\1/'
}

# The Options screen from a fresh title: Down to its entry (the fifth),
# Enter, and time for the fade.
open_options() {
    for _ in 1 2 3 4; do hold_key Down 0.08; sleep 0.3; done
    hold_key Return 0.1
    sleep 2
}
# Taps on the Options screen, which counts every press.
options_keys() {   # key...
    for k in "$@"; do hold_key "$k" 0.08; sleep 0.25; done
}

# Points the player's folders into DIR, so that nothing of the machine's
# user is read or written.
use_player_folders_in() {   # dir
    export XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/share
}

# Writes settings.ini into the player's config folder: one line a key, as
# "section key value" on standard input.
write_settings() {
    mkdir -p "$XDG_CONFIG_HOME/shooter"
    local section=""
    while read -r s k v; do
        [ "$s" = "$section" ] || { echo "[$s]"; section=$s; }
        echo "$k = $v"
    done > "$XDG_CONFIG_HOME/shooter/settings.ini"
}

# Whether a capture is silent (audio_level's status 1; 2 is an error); the
# caller names the capture reader in $audio_level.
silent() {   # capture
    local s=0
    "$audio_level" "$1" > /dev/null || s=$?
    [ "$s" -eq 1 ]
}

# Plays REPLAY back in PROGRAM (run in DATA) with no wait between frames and
# fails (through the script's own `fail`) unless it ends well and says
# "replay matches".
plays_back_whole() {   # program data replay
    local said s=0
    said=$(cd "$2" && "$1" -window -nocap -playdemo "$3" 2>/dev/null) || s=$?
    echo "$said"
    [ "$s" -eq 0 ] || fail "playback status $s"
    grep -qx "replay matches" <<< "$said" || fail "$3 does not play back to its summary"
}
