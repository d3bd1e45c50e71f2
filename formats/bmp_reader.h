// Windows BMP decoding from a memory buffer: Windows (40-byte) and OS/2
// (12-byte) headers, 1, 4, 8 and 24 bits per pixel, uncompressed, RLE8 and
// RLE4. Depends on nothing: the bindings' picture loaders, bmp2ppm, the tests
// and the fuzzers all link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

// Pictures larger than this are refused before anything is allocated: no
// picture of the game comes near, and a damaged header can claim anything.
constexpr int max_side = 16384;
constexpr long long max_pixels = 1LL << 25;

struct Picture {
    int w = 0, h = 0;
    int bits = 0;          // bits per pixel as the file says
    int compression = 0;   // 0 none, 1 RLE8, 2 RLE4
    int paletted = 0;      // 1: decoded through `index` and `palette`
    // Palette as red, green, blue; entries the file does not give are black.
    uint8_t palette[256][3] = {};
    int palette_size = 0;               // entries the file gives (at most 256 kept)
    std::vector<uint8_t> index;         // w * h palette indices, top row first
    std::vector<uint8_t> rgb;           // w * h * 3 bytes red, green, blue, top row first
};

// Decodes `size` bytes at `data` into `out`. Returns null on success, or a
// short reason why the file was refused (nothing in `out` is then usable).
// Refused before anything is allocated: a bit count other than 1, 4, 8, 16,
// 24 or 32, a palette or rows the file does not hold, and a run-length
// stream shorter than two bytes for every 255 pixels (its longest run) or
// that runs past the end. 16- and 32-bit pixels are not decoded: every
// pixel is palette index 0, as is every pixel a run-length stream skips.
const char *decode(const uint8_t *data, size_t size, Picture &out);

// Reads a whole file into `bytes`; 0 if it cannot be opened or read.
int read_file(const char *name, std::vector<uint8_t> &bytes);

}  // namespace bmp
