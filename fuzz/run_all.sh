#!/bin/bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded with the game's generated data and the small inputs in
# tests/fixtures/damaged/<decoder>/ (hand-made cases and every input a fuzzer
# ever broke a decoder with; tests/shell/damaged_data_test.cpp replays them).
# The corpus starts afresh each time (fuzz/long_run.sh keeps one).
# A crash, sanitizer report, leak or hang fails the run; the input that did
# it is left in build-fuzz/artifacts/: once fixed, add it to those fixtures.
#
# usage: fuzz/run_all.sh [SECONDS_PER_TARGET] [DATA_DIR]
#   SECONDS_PER_TARGET  default 60; DATA_DIR default build/data (built first)
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh
seconds=${1:-60}
data=$(realpath "${2:-build/data}")

build_fuzz_targets
corpus=build-fuzz/corpus
rm -rf "$corpus"
seed_corpus "$corpus" "$data"

status=0
for t in $(fuzz_targets); do
    log=build-fuzz/$t.log
    echo "== $t: ${seconds} s"
    # shellcheck disable=SC2046
    if ! build-fuzz/fuzz/"$t" "$corpus/$t" -max_total_time="$seconds" $(fuzz_options "$t") > "$log" 2>&1; then
        status=1
        echo "FAIL: $t found a fault; the input is in build-fuzz/artifacts/" >&2
        grep -m5 -E 'ERROR|runtime error|SUMMARY' "$log" >&2 || tail -20 "$log" >&2
    fi
    # Figures for the report: executions, coverage and features at the end.
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    echo "   executions ${execs:-?}; corpus $(ls "$corpus/$t" | wc -l) inputs; last status: $last"
done
exit $status
