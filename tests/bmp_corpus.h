// Builds BMP files in memory for the reader's tests: every header form,
// bit count and compression the reader takes, with chosen pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmp_corpus {

struct Spec {
    std::string name;
    int os2 = 0;           // 1: the 12-byte OS/2 header
    int bits = 8;
    int compression = 0;   // 0, 1 (RLE8), 2 (RLE4)
    int w = 1, h = 1;
    int palette = 0;       // entries written
    // Uncompressed: w x h values, top row first (indices, or 0xRRGGBB at 24
    // bits). RLE: the encoded stream itself, in `rle`.
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> rle;
};

// Palette entry i: distinct colours whose top six bits survive a
// six-bit palette (Allegro keeps six bits per channel).
inline void palette_entry(int i, uint8_t *b, uint8_t *g, uint8_t *r) {
    *r = uint8_t((i * 37 + 11) & 0xFC);
    *g = uint8_t((i * 91 + 60) & 0xFC);
    *b = uint8_t((i * 53 + 200) & 0xFC);
}

inline void put16(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8);
}
inline void put32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    put16(v, at, x & 0xFFFF);
    put16(v, at + 2, x >> 16);
}

inline std::vector<uint8_t> encode(const Spec &s) {
    const size_t header = s.os2 ? 26 : 54, entry = s.os2 ? 3 : 4;
    const size_t offset = header + entry * s.palette;
    std::vector<uint8_t> out(offset, 0);
    out[0] = 'B', out[1] = 'M';
    put32(out, 10, uint32_t(offset));
    if (s.os2) {
        put32(out, 14, 12);
        put16(out, 18, s.w), put16(out, 20, s.h), put16(out, 22, 1), put16(out, 24, s.bits);
    } else {
        put32(out, 14, 40);
        put32(out, 18, s.w), put32(out, 22, s.h), put16(out, 26, 1), put16(out, 28, s.bits);
        put32(out, 30, s.compression);
        put32(out, 46, s.palette);
    }
    for (int i = 0; i < s.palette; i++) {
        uint8_t *e = &out[header + entry * i];
        palette_entry(i, &e[0], &e[1], &e[2]);
    }
    if (s.compression) {
        out.insert(out.end(), s.rle.begin(), s.rle.end());
    } else {
        const size_t row_bytes = ((size_t(s.w) * s.bits + 31) / 32) * 4;
        for (int y = s.h - 1; y >= 0; y--) {
            std::vector<uint8_t> row(row_bytes, 0);
            for (int x = 0; x < s.w; x++) {
                const uint32_t v = s.pixels[size_t(y) * s.w + x];
                if (s.bits == 24) {
                    row[x * 3] = uint8_t(v), row[x * 3 + 1] = uint8_t(v >> 8), row[x * 3 + 2] = uint8_t(v >> 16);
                } else if (s.bits == 8) {
                    row[x] = uint8_t(v);
                } else if (s.bits == 4) {
                    row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
                } else if (s.bits == 1) {
                    row[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
                }
            }
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    put32(out, 2, uint32_t(out.size()));
    return out;
}

// A pattern of w x h values below `limit` (or 24-bit colours for limit 0).
inline std::vector<uint32_t> pattern(int w, int h, uint32_t limit, uint32_t seed) {
    std::vector<uint32_t> v(size_t(w) * h);
    uint32_t x = seed * 2654435761u + 1;
    for (auto &p : v) {
        x = x * 1103515245u + 12345u;
        const uint32_t r = x >> 8;
        p = limit ? r % limit : (r & 0xFFFFFF);
    }
    return v;
}

}  // namespace bmp_corpus
