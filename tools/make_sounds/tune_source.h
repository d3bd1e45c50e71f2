// The tune notation of data/tunes/*.tune, compiled to MIDI events.
//
//   tempo 120                 beats (quarter notes) per minute
//   meter 4/4                 bar length; every pattern is whole bars
//   voice lead channel 1 program 81 volume 100 pan 64 reverb 40
//   voice drums channel 10 volume 110          (channel 10: GM drum names)
//   pattern verse             a block of voice lines, up to "end"
//     lead:  | E5/8 G5 B5/4 A5/2 | C6/1 |
//     drums: | kick/4 hat snare hat | kick+crash/1 |
//   end
//   song                      the order of patterns, up to "end"
//     verse x2                play twice
//     verse +5                transposed up five semitones (drums stay)
//   end
//
// Tokens of a voice line: a note (C4 is middle C, sharps '#', flats 'b'),
// a chord of notes joined with '+', a rest 'r', a hold '-' that lengthens
// the notes just played, a drum name, or 'v90' setting the velocity. A token
// may carry '/4' (whole=1 .. 64; '.' dotted, 't' triplet; the length carries
// over to the next tokens), '*3' (repeat) and '!' (accent). '[ ... ]*4'
// repeats a group of tokens. '|' must fall on a bar line; '#' outside a note
// starts a comment.
#pragma once

#include "tools/make_sounds/midi_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct CompiledTune {
    std::vector<MidiEvent> events;
    uint32_t end_tick = 0;    // the loop point: end of the last bar
    double seconds = 0.0;     // playing time of one pass
};

// Returns false with "line N: what is wrong" in `error` on bad source.
bool compile_tune(const std::string &source, CompiledTune &out, std::string &error);
