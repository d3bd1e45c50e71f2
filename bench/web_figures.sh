#!/bin/bash
# shooter-web's figures in headless chromium: wasm, data and script sizes
# (gzipped), the time from navigation to the title, the boss replay's
# timedemo and the browser's share of a core playing level 1 at 60 Hz.
#   bench/web_figures.sh [WEB_BUILD_DIR [DATA_DIR]]
# Targets: wasm at most 1 MB gzipped, the title within 3 s, the timedemo's
# median at most 3 ms. Exits 1 when one is missed.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-$here/build-web/web}
data=${2:-$here/build/data}
exec /usr/bin/python3 "$here/web/tests/browser_test.py" "$web" "$data" --figures
