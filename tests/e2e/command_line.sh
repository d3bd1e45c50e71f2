#!/bin/bash
# The command line is answered before anything opens: --help and --version on
# standard output with status 0, a mistake as one line on standard error with
# status 2, all with no display to open (the game itself would stop with
# status 1) and without reading settings.ini or making the player's folders.
# The manual page and the README list the options --help lists.
#   command_line.sh PROGRAM SOURCE_DIR
set -uo pipefail
program=$1 source=$2
name=$(basename "$program")
work=$(mktemp -d /tmp/shooter-command-line-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $name $*" >&2; exit 1; }

# A settings.ini the game warns about when it reads it.
mkdir -p "$work/home" "$work/config/shooter" "$work/share"
printf '[display]\nmode = sideways\n' > "$work/config/shooter/settings.ini"

# run ARGS...: the program without a display, in an empty folder; sets
# status, and the output in $work/out and $work/err.
run() {
    (cd "$work/home" &&
     env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
         XDG_DATA_HOME="$work/share" SHOOTER_NO_MESSAGE_BOX=1 \
         timeout 30 "$program" "$@" > "$work/out" 2> "$work/err")
    status=$?
}

# expect STATUS OUT ERR ARGS...: OUT and ERR are the whole outputs expected
# ("-" for standard output: not checked here, but not empty).
expect() {
    local want_status=$1 want_out=$2 want_err=$3
    shift 3
    run "$@"
    local shown
    shown=$(printf '%q ' "$@")
    [ "$status" -eq "$want_status" ] ||
        { cat "$work/err" >&2; fail "$shown: status $status, not $want_status"; }
    if [ "$want_out" = - ]; then
        [ -s "$work/out" ] || fail "$shown: nothing on standard output"
    else
        cmp -s "$work/out" <(printf '%s' "$want_out") ||
            { cat "$work/out" >&2; fail "$shown: standard output differs"; }
    fi
    cmp -s "$work/err" <(printf '%s' "$want_err") ||
        { cat "$work/err" >&2; fail "$shown: standard error differs"; }
}

version=$(sed -n 's/^const char game_version\[\] = "\(.*\)";$/\1/p' "$source/shell/replay_summary.cpp")
[ -n "$version" ] || fail "no game_version in shell/replay_summary.cpp"

expect 0 - "" --help
help=$(cat "$work/out")
usage=$(head -n1 <<< "$help")
[ "$usage" = "usage: $name [option]..." ] || fail "--help: usage line: $usage"
expect 0 "$help"$'\n' "" -window --help
expect 0 "$name $version"$'\n' "" --version
expect 2 "" "$name: unknown option '-nonsense'; see --help"$'\n' -nonsense
expect 2 "" "$name: -warp wants a level from 1 to 99, not '3x'; see --help"$'\n' -warp 3x
expect 2 "" "$name: -scale wants a whole number from 0 to 64; see --help"$'\n' -window -scale
# Control characters are shown, not sent to the terminal.
expect 2 "" "$name: unknown option '-\\x1B[31m'; see --help"$'\n' $'-\e[31m'

# Nothing was made in the player's folders.
left=$(find "$work/home" "$work/config" "$work/share" -mindepth 1 \
       ! -path "$work/config/shooter" ! -path "$work/config/shooter/settings.ini")
[ -z "$left" ] || fail "made $left"

# Every option of --help is in the manual page's synopsis and list, and in
# the README's table of options.
options=$(tail -n +2 <<< "$help" | awk '{ print $1 }')
[ "$(wc -l <<< "$options")" -ge 10 ] || fail "--help lists only: $options"
for option in $options; do
    in_man=$(grep -cF -- "${option//-/\\-}" "$source/packaging/shooter.6")
    [ "$in_man" -ge 2 ] || fail "$option is not both in the synopsis and the options of packaging/shooter.6"
    grep -qF -- "| \`$option" "$source/README.md" || fail "$option is not in the README's table of options"
done
echo "$name: --help, --version and mistakes answered without a display;" \
     "$(wc -l <<< "$options") options documented"
