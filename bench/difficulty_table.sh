#!/bin/bash
# The difficulty table: every pilot (casual, skilled, expert) on every
# difficulty over levels 1-5 with seeds 1-3, played by the headless
# autopilot, two runs at a time. Prints the table, then its wall time.
#   bench/difficulty_table.sh [BUILD_DIR] [difficulty_report options...]
# e.g. bench/difficulty_table.sh build --pilot casual --difficulty easy --seeds 1
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shift || true
report="$build/tools/difficulty_report/difficulty_report"
[ -x "$report" ] || { echo "no $report: build the difficulty_report target" >&2; exit 1; }
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "table: %e wall s, %U user s" "$report" --table --jobs 2 "$@"
else
    start=$(date +%s)
    "$report" --table --jobs 2 "$@"
    echo "table: $(( $(date +%s) - start )) wall s" >&2
fi
