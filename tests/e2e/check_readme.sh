#!/bin/bash
# The README's set-up line must install exactly the packages that
# tools/test_all.sh (CI's command) installs, and .ci/run must call that script.
set -euo pipefail
root=$1
readme=$(grep -m1 '^apt-get update && apt-get install -y ' "$root/README.md" |
  sed 's/^apt-get update && apt-get install -y //; s/ &&.*//' | tr ' ' '\n' | sort)
script=$(sed -n '/^packages=(/,/^)/p' "$root/tools/test_all.sh" | sed '1d;$d' | tr -s ' \n' '\n' |
  grep -v '^$' | sort)
if [ -z "$readme" ] || [ "$readme" != "$script" ]; then
  echo "README.md and tools/test_all.sh list different packages:" >&2
  diff <(echo "$readme") <(echo "$script") >&2 || true
  exit 1
fi
grep -qx 'bash tools/test_all.sh' "$root/README.md" || { echo "README lacks the test command" >&2; exit 1; }
grep -qx 'bash tools/test_all.sh' "$root/.ci/run" || { echo ".ci/run does not call tools/test_all.sh" >&2; exit 1; }
echo "README, tools/test_all.sh and .ci/run agree ($(echo "$readme" | wc -l) packages)"
