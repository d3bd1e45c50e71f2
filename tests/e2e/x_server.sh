#!/bin/bash
# Runs COMMAND on an X server of its own: an Xvfb of SCREEN
# (WIDTHxHEIGHTxDEPTH) on a display number the server picks itself, so that
# tests run at once never race for a number or share a display (`xvfb-run
# -a` takes the first number without a lock file, so two servers started
# together can take the same one). Every ctest test
# that drives an X server starts it through here (CMake's X_SERVER).
#
# The command also gets player folders of its own (XDG_CONFIG_HOME and
# XDG_DATA_HOME in the server's temporary folder) unless it was given some:
# tests running at once must not share the user's settings, scores and kept
# replays. The server is stopped when the command ends, or when this script
# is stopped.
#
# usage: x_server.sh SCREEN COMMAND [ARGUMENTS...]
set -u
source "$(dirname "$0")/x_session.sh"
[ $# -ge 2 ] || { echo "usage: x_server.sh SCREEN COMMAND [ARGUMENTS...]" >&2; exit 2; }
screen=$1
shift

folder=$(mktemp -d /tmp/x-server-XXXXXX)
command_pid=""
stop() {
    [ -z "$command_pid" ] || kill "$command_pid" 2>/dev/null
    [ -z "${xvfb_pid:-}" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$folder"
}
trap stop EXIT
trap 'exit 143' TERM INT HUP

start_xvfb "$folder" "$screen" || { echo "x_server.sh: Xvfb $screen did not start" >&2; exit 1; }
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-$folder/config} XDG_DATA_HOME=${XDG_DATA_HOME:-$folder/share}

# In the background, so that a stop reaches this script at once (a
# foreground command would hold the trap until it ended).
"$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
