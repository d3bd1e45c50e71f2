#!/bin/bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded with the game's generated data and the small inputs in
# tests/fixtures/damaged/<decoder>/ (hand-made cases and every input a fuzzer
# ever broke a decoder with; tests/shell/damaged_data_test.cpp replays them).
# The corpus starts afresh each time (fuzz/long_run.sh keeps one). FUZZ_JOBS
# targets run at once (default: one a core, at most 8).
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

# FUZZ_JOBS targets at once (default: one a core, at most 8): each target is
# one process, so its SECONDS are the same whatever runs beside it.
. tools/cores.sh
jobs=${FUZZ_JOBS:-$(cores_up_to 8)}
run_target() {   # target; its report goes to build-fuzz/<target>.report
    local t=$1 log=build-fuzz/$1.log report=build-fuzz/$1.report
    echo "== $t: ${seconds} s" > "$report"
    # shellcheck disable=SC2046
    if ! build-fuzz/fuzz/"$t" "$corpus/$t" -max_total_time="$seconds" $(fuzz_options "$t") > "$log" 2>&1; then
        touch "build-fuzz/$t.failed"
        { echo "FAIL: $t found a fault; the input is in build-fuzz/artifacts/"
          grep -m5 -E 'ERROR|runtime error|SUMMARY' "$log" || tail -20 "$log"; } >> "$report"
    fi
    # Figures for the report: executions, coverage and features at the end.
    local execs last
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    echo "   executions ${execs:-?}; corpus $(ls "$corpus/$t" | wc -l) inputs; last status: $last" >> "$report"
}
rm -f build-fuzz/*.failed build-fuzz/*.report
for t in $(fuzz_targets); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$t" &
done
wait

status=0
for t in $(fuzz_targets); do
    cat "build-fuzz/$t.report"
    [ ! -e "build-fuzz/$t.failed" ] || status=1
done
exit $status
