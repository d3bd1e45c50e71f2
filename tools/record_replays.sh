#!/bin/bash
# Re-records the kept replays of tests/replays with the test autopilot, after a
# deliberate change of game behaviour: bash tools/record_replays.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target record_replay
for kind in menu boss death nuke; do
  "$build/tools/record_replay/record_replay" "$PWD/$build/data" "$PWD/tests/replays/$kind.rpl" "$kind"
done
