# Shared by fuzz/run_all.sh and fuzz/long_run.sh (sourced, from the top of
# the checkout): the clang build of the targets and their seeds.

# Configures build-fuzz/ with clang and builds every target; the log is
# build-fuzz/build.log.
build_fuzz_targets() {
    mkdir -p build-fuzz
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-fuzz/build.log
    cmake --build build-fuzz --target fuzz_targets -j"$(nproc)" >> build-fuzz/build.log || {
        tail -40 build-fuzz/build.log >&2; return 1; }
}

# The targets' names, one a line.
fuzz_targets() {
    (cd build-fuzz/fuzz && ls *_fuzz)
}

# Writes the seeds into SEEDS/<target>/: the small inputs in
# tests/fixtures/damaged/<decoder>/ (hand-made cases and every input a fuzzer
# ever broke a decoder with) and the game's generated data in DATA.
seed_corpus() {   # SEEDS DATA
    local seeds=$1 data=$2 f p
    for f in wave1.dat font.bmp ship.bmp; do
        [ -f "$data/$f" ] || { echo "$data/$f is missing: build the data first" >&2; return 1; }
    done
    for t in $(fuzz_targets); do mkdir -p "$seeds/$t"; done
    seed() {   # target fixture-folder
        cp tests/fixtures/damaged/"$2"/* "$seeds/$1/"
    }
    seed wave_script_fuzz wave_script
    cp "$data"/wave*.dat "$seeds/wave_script_fuzz/"
    # Font sheets: the top-left corner of font.bmp in the target's grey layout
    # (width, height, then one byte per pixel); the target keeps sheets small.
    seed font_sheet_fuzz font_sheet
    font_seed() {   # crop-geometry width height name
        { printf "\\x$(printf %02x "$2")\\x$(printf %02x "$3")"
          /usr/bin/convert "$data/font.bmp" -crop "$1" +repage -colorspace Gray -depth 8 gray:-
        } > "$seeds/font_sheet_fuzz/$4"
    }
    font_seed 96x72+0+0 96 72 font_corner
    font_seed 96x40+0+0 96 40 font_top_row
    # Pictures: the small ones as they are, and small copies of big ones in
    # the forms the readers accept (8-bit palette, also run-length coded; 24
    # and 32 bits).
    seed bmp_fuzz bmp
    find "$data" -maxdepth 1 -name '*.bmp' -size -16k -exec cp {} "$seeds/bmp_fuzz/" \;
    for p in ship particle menu; do
        /usr/bin/convert "$data/$p.bmp" -resize 12x9! -type TrueColor BMP3:"$seeds/bmp_fuzz/${p}_24.bmp"
        /usr/bin/convert "$data/$p.bmp" -resize 12x9! -type Palette -colors 16 BMP3:"$seeds/bmp_fuzz/${p}_8.bmp"
        /usr/bin/convert "$data/$p.bmp" -resize 12x9! -type Palette -colors 16 -compress RLE \
            BMP3:"$seeds/bmp_fuzz/${p}_rle.bmp"
        /usr/bin/convert "$data/$p.bmp" -resize 7x5! -type TrueColorAlpha BMP3:"$seeds/bmp_fuzz/${p}_32.bmp"
    done
    cp "$seeds"/bmp_fuzz/* "$seeds/bmp_reader_fuzz/"
    seed wav_reader_fuzz wav
    find "$data" -maxdepth 1 -name '*.wav' -size -64k -exec cp {} "$seeds/wav_reader_fuzz/" \;
    seed settings_fuzz settings
    # Replays: the kept menu run (the smallest) and its first bytes.
    cp tests/replays/menu.rpl "$seeds/replay_reader_fuzz/"
    head -c 40 tests/replays/menu.rpl > "$seeds/replay_reader_fuzz/menu_head.rpl"
    seed scores_fuzz scores
}

# The options every run shares: a hang of 10 s, 2 GB or an input over 64 KiB
# is a fault; the input that did it goes to build-fuzz/artifacts/.
fuzz_options() {   # target
    mkdir -p build-fuzz/artifacts
    echo -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/artifacts/"$1"-
}
