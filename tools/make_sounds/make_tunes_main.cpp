// make_tunes SOURCE.tune OUT.mid: compiles one tune of data/tunes into a
// Standard MIDI File. Run by the build; exits 1 with a message on bad source.
#include "tools/make_sounds/midi_file.h"
#include "tools/make_sounds/output_file.h"
#include "tools/make_sounds/tune_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_tunes SOURCE.tune OUT.mid\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "make_tunes: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    CompiledTune tune;
    std::string error;
    if (!compile_tune(source.str(), tune, error)) {
        fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!write_bytes(argv[2], encode_midi_file(tune.events, tune.end_tick))) {
        fprintf(stderr, "make_tunes: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
