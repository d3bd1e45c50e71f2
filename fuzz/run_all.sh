#!/bin/bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded with the game's generated data and the small inputs in
# tests/fixtures/damaged/<decoder>/ (hand-made cases and every input a fuzzer
# ever broke a decoder with; tests/shell/damaged_data_test.cpp replays them).
# A crash, sanitizer report, leak or hang fails the run; the input that did
# it is left in build-fuzz/artifacts/: once fixed, add it to those fixtures.
#
# usage: fuzz/run_all.sh [SECONDS_PER_TARGET] [DATA_DIR]
#   SECONDS_PER_TARGET  default 60; DATA_DIR default build/data (built first)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
data=$(realpath "${2:-build/data}")
build=build-fuzz

for f in wave1.dat font.bmp ship.bmp; do
    [ -f "$data/$f" ] || { echo "$data/$f is missing: build the data first" >&2; exit 1; }
done

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/build.log"
cmake --build "$build" --target fuzz_targets -j2 >> "$build/build.log" || {
    tail -40 "$build/build.log" >&2; exit 1; }

corpus=$build/corpus
artifacts=$build/artifacts
rm -rf "$corpus"
mkdir -p "$artifacts"
targets=$(cd "$build/fuzz" && ls *_fuzz)

# Seeds: the small fixtures, then the generated data.
seed() {   # target fixture-folder
    mkdir -p "$corpus/$1"
    cp tests/fixtures/damaged/"$2"/* "$corpus/$1/"
}
seed wave_script_fuzz wave_script
cp "$data"/wave*.dat "$corpus/wave_script_fuzz/"
# Font sheets: the top-left corner of font.bmp in the target's grey layout
# (width, height, then one byte per pixel); the target keeps sheets small.
seed font_sheet_fuzz font_sheet
font_seed() {   # crop-geometry width height name
    { printf "\\x$(printf %02x "$2")\\x$(printf %02x "$3")"
      /usr/bin/convert "$data/font.bmp" -crop "$1" +repage -colorspace Gray -depth 8 gray:-
    } > "$corpus/font_sheet_fuzz/$4"
}
font_seed 96x72+0+0 96 72 font_corner
font_seed 96x40+0+0 96 40 font_top_row
# Pictures: the small ones as they are, and small copies of big ones in
# the forms the readers accept (8-bit palette, also run-length coded; 24 and
# 32 bits).
seed bmp_fuzz bmp
find "$data" -maxdepth 1 -name '*.bmp' -size -16k -exec cp {} "$corpus/bmp_fuzz/" \;
for p in ship particle menu; do
    /usr/bin/convert "$data/$p.bmp" -resize 12x9! -type TrueColor BMP3:"$corpus/bmp_fuzz/${p}_24.bmp"
    /usr/bin/convert "$data/$p.bmp" -resize 12x9! -type Palette -colors 16 BMP3:"$corpus/bmp_fuzz/${p}_8.bmp"
    /usr/bin/convert "$data/$p.bmp" -resize 12x9! -type Palette -colors 16 -compress RLE \
        BMP3:"$corpus/bmp_fuzz/${p}_rle.bmp"
    /usr/bin/convert "$data/$p.bmp" -resize 7x5! -type TrueColorAlpha BMP3:"$corpus/bmp_fuzz/${p}_32.bmp"
done
mkdir -p "$corpus/bmp_reader_fuzz"
cp "$corpus"/bmp_fuzz/* "$corpus/bmp_reader_fuzz/"
seed wav_reader_fuzz wav
find "$data" -maxdepth 1 -name '*.wav' -size -64k -exec cp {} "$corpus/wav_reader_fuzz/" \;
seed settings_fuzz settings
# Replays: the kept menu run (the smallest) and its first bytes.
mkdir -p "$corpus/replay_reader_fuzz"
cp tests/replays/menu.rpl "$corpus/replay_reader_fuzz/"
head -c 40 tests/replays/menu.rpl > "$corpus/replay_reader_fuzz/menu_head.rpl"
seed scores_fuzz scores

status=0
for t in $targets; do
    mkdir -p "$corpus/$t"
    log=$build/$t.log
    echo "== $t: ${seconds} s"
    if ! "$build/fuzz/$t" "$corpus/$t" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
            -artifact_prefix="$artifacts/$t-" > "$log" 2>&1; then
        status=1
        echo "FAIL: $t found a fault; the input is in $artifacts/" >&2
        grep -m5 -E 'ERROR|runtime error|SUMMARY' "$log" >&2 || tail -20 "$log" >&2
    fi
    # Figures for the report: executions, coverage and features at the end.
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    echo "   executions ${execs:-?}; corpus $(ls "$corpus/$t" | wc -l) inputs; last status: $last"
done
exit $status
