#!/bin/bash
# Runs every fuzz target (or the ones named) for SECONDS each, one after the
# other, on a corpus kept between runs in build-fuzz/long/corpus/<target>/:
# each run goes on from what the last one found. The seeds (fixtures and the
# game's data, see common.sh) are laid out afresh each time beside it, read
# only. Prints a table: runs and runs a second, coverage (edges, then
# features) at the end, new inputs (found by this run's mutations), the
# corpus kept, and the runs of every long run so far
# (build-fuzz/long/history.tsv). A crash, sanitizer
# report, leak or hang fails the run and leaves its input in
# build-fuzz/artifacts/: once fixed, add it to tests/fixtures/damaged/.
#
# usage: [FUZZ_JOBS=N] fuzz/long_run.sh SECONDS_PER_TARGET [DATA_DIR] [TARGET...]
#   DATA_DIR default build/data (built first); FUZZ_JOBS targets run at once
#   (default 1: one core each)
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh
[ $# -ge 1 ] || { sed -n '2,/^$/s/^# \?//p' "$0" >&2; exit 2; }
seconds=$1
data=$(realpath "${2:-build/data}")
shift $(( $# >= 2 ? 2 : 1 ))

build_fuzz_targets
long=build-fuzz/long
rm -rf "$long/seeds"
seed_corpus "$long/seeds" "$data"
targets=${*:-$(fuzz_targets)}

# One target's run: its row of the table into $long/$t.row, a fault into $long/$t.failed.
run_target() {
    local t=$1 corpus=$long/corpus/$1 log=$long/$1.log
    mkdir -p "$corpus"
    rm -f "$long/$t.failed"
    echo "== $t: $seconds s, corpus of $(ls "$corpus" | wc -l) inputs"
    # shellcheck disable=SC2046
    if ! build-fuzz/fuzz/"$t" "$corpus" "$long/seeds/$t" -max_total_time="$seconds" \
            $(fuzz_options "$t") > "$log" 2>&1; then
        touch "$long/$t.failed"
        echo "FAIL: $t found a fault; the input is in build-fuzz/artifacts/" >&2
        grep -m5 -E 'ERROR|runtime error|SUMMARY' "$log" >&2 || tail -20 "$log" >&2
    fi
    local runs rate last cov ft added kept total
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' <<< "$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\) .*/\1/p' <<< "$last")
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log")
    kept=$(ls "$corpus" | wc -l)
    # One line appended at once: runs side by side do not interleave.
    printf '%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$t" "$seconds" "${runs:-0}" >> "$long/history.tsv"
    total=$(awk -F'\t' -v t="$t" '$2 == t { n += $4 } END { print n + 0 }' "$long/history.tsv")
    printf '%-20s %12s %9s %7s %8s %5s %6s %13s\n' "$t" "${runs:-?}" "${rate:-?}" \
        "${cov:-?}" "${ft:-?}" "${added:-?}" "$kept" "$total" > "$long/$t.row"
}

# FUZZ_JOBS targets at once (default 1): each target is one process.
jobs=${FUZZ_JOBS:-1}
for t in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$t" &
done
wait

status=0
rows=()
for t in $targets; do
    [ -e "$long/$t.failed" ] && status=1
    rows+=("$(cat "$long/$t.row" 2>/dev/null || echo "$t: no result")")
done

echo
printf '%-20s %12s %9s %7s %8s %5s %6s %13s\n' target runs runs/s edges features new corpus "runs so far"
printf '%s\n' "${rows[@]}"
exit $status
