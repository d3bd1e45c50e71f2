// Fuzz target: the RIFF WAVE decoder from memory. Besides the
// sanitizers' checks: an accepted wave is PCM of 8 or 16 bits, one or two
// channels, a non-zero rate, and whole frames no larger than the input.
#include "formats/wav_reader.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    wav::Wave w;
    if (wav::decode(data, size, w)) return 0;
    const char *problem = nullptr;
    if (w.channels < 1 || w.channels > 2 || (w.bits != 8 && w.bits != 16) || w.rate == 0)
        problem = "accepted an unplayable format";
    else if (w.samples.size() % w.channels != 0)
        problem = "a frame cut in two";
    else if (w.samples.size() * (w.bits / 8) > size)
        problem = "more samples than the data holds";
    if (problem) {
        fprintf(stderr, "wav::decode: %s\n", problem);
        abort();
    }
    return 0;
}
