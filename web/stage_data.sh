#!/bin/bash
# The data folder the page preloads: a native build's data, each MIDI tune
# rendered into OGG with FluidSynth and oggenc (browsers play no MIDI), and
# the kept replays under replays/.
#   stage_data.sh NATIVE_DATA WEB_DATA SOUNDFONT [REPLAY...]
set -euo pipefail
native=$1 out=$2 soundfont=$3
shift 3
[ -r "$soundfont" ] || { echo "stage_data.sh: no SoundFont at $soundfont" >&2; exit 1; }
mkdir -p "$out/replays"
cp -a "$native"/. "$out"/
[ $# -eq 0 ] || cp "$@" "$out/replays/"
for mid in "$out"/*.mid; do
    ogg=${mid%.mid}.ogg
    [ "$ogg" -nt "$mid" ] && continue
    wav=$(mktemp --suffix=.wav)
    # Gain 0.6: the GM set's loudest tunes stay below clipping. 32 kHz and
    # Vorbis quality 0 keep the page's download small; the SoundFont is the
    # limit of what is heard.
    fluidsynth -ni -q -g 0.6 -r 32000 -F "$wav" "$soundfont" "$mid" >/dev/null
    oggenc -Q -q 0 -o "$ogg" "$wav"
    rm -f "$wav"
done
