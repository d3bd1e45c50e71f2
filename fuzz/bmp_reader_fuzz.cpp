// Fuzz target: the BMP decoder from memory. Besides the sanitizers'
// checks: a picture it accepts is within its size limits and every pixel
// array it hands out holds exactly w x h entries.
#include "formats/bmp_reader.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    bmp::Picture p;
    if (bmp::decode(data, size, p)) return 0;
    const long long pixels = (long long)p.w * p.h;
    const char *problem = nullptr;
    if (p.w < 1 || p.h < 1 || p.w > bmp::max_side || p.h > bmp::max_side || pixels > bmp::max_pixels)
        problem = "accepted size out of the limits";
    else if ((long long)p.rgb.size() != pixels * 3)
        problem = "rgb is not w x h x 3 bytes";
    else if (p.paletted && (long long)p.index.size() != pixels)
        problem = "index is not w x h bytes";
    else if (p.palette_size < 0 || p.palette_size > 256)
        problem = "palette size out of 0..256";
    if (problem) {
        fprintf(stderr, "bmp::decode: %s (%dx%d)\n", problem, p.w, p.h);
        abort();
    }
    return 0;
}
