// RIFF WAVE decoding from a memory buffer: PCM only, 8 or 16 bits, one or
// two channels. Depends on nothing: the mixer, the tests and the fuzzer link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wav {

struct Wave {
    int channels = 0;              // 1 or 2
    int bits = 0;                  // 8 or 16 as stored in the file
    uint32_t rate = 0;             // frames per second
    std::vector<int16_t> samples;  // interleaved, widened to 16 bits
};

// Null on success, else why the data was refused. The format chunk is
// searched for by its name; a data chunk longer than the file is refused.
const char *decode(const uint8_t *data, size_t size, Wave &out);

}  // namespace wav
