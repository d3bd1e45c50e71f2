#!/bin/bash
# The time of one scaled present of the Allegro binding, uncapped, on a
# virtual X desktop of each size: the scale and the copy to the X server.
#   bench/present_bench.sh BUILD_DIR
# needs Xvfb; the build's display_probe and data/menu.bmp.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
probe=$build/tests/e2e/display_probe
frames=300
for size in 640x480 1280x1024 1920x1080 3840x2160; do
    for scale in 0 2; do
        result=$(cd "$build/data" && SHOOTER_NO_MESSAGE_BOX=1 timeout 120 \
            bash "$here/tests/e2e/x_server.sh" "${size}x24" "$probe" -nocap -scale "$scale" -frames "$frames" menu.bmp \
            2> /dev/null)
        ms=$(echo "$result" | awk '{print $4}')
        awk -v s="$size" -v k="$scale" -v n="$frames" -v ms="$ms" \
            'BEGIN { printf "%-10s scale %d: %.2f ms a present\n", s, k, ms / n }'
    done
done
