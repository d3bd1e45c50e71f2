// The BMP decoder. The file is read strictly front to back; every read is
// checked against the end of the buffer (the rows of an uncompressed
// picture all at once, before the picture is allocated) and every write
// against the picture, whatever the header claims.
#include "formats/bmp_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bmp {

namespace {

struct Cursor {
    const uint8_t *data;
    size_t size, pos;
    int past_end;   // set by the first read beyond the data

    int byte() {
        if (pos >= size) {
            past_end = 1;
            return 0;
        }
        return data[pos++];
    }
    int word() {
        int lo = byte();
        return lo | byte() << 8;
    }
    uint32_t dword() {
        uint32_t lo = uint32_t(word());
        return lo | uint32_t(word()) << 16;
    }
    // Skips n bytes; bounded by what is left.
    void skip(size_t n) {
        if (n > size - pos) {
            pos = size;
            past_end = 1;
        } else {
            pos += n;
        }
    }
};

const char *truncated = "the file ends before its pixel data";

// Bytes of one stored row: rows are padded to whole 32-bit words.
inline long long row_bytes(long long w, int bits) { return (w * bits + 31) / 32 * 4; }

// Sets every pixel of `rgb` to colour c, doubling the part done with each
// copy; rgb is all zeros before, so black needs nothing.
void fill_colour(std::vector<uint8_t> &rgb, const uint8_t c[3]) {
    if (!(c[0] | c[1] | c[2])) return;
    memcpy(rgb.data(), c, 3);
    for (size_t done = 3; done < rgb.size(); done *= 2)
        memcpy(&rgb[done], rgb.data(), std::min(done, rgb.size() - done));
}

// Palette index v at pixel i (top row first), in both forms.
inline void store(Picture &p, size_t i, int v) {
    p.index[i] = uint8_t(v);
    memcpy(&p.rgb[i * 3], p.palette[v], 3);
}

// Every row is in the file (checked before anything was allocated), so each
// is read straight from the data. 16 and 32 bits are taken without decoding
// their pixels: every pixel stays index 0.
void read_uncompressed(Cursor &c, Picture &p) {
    const size_t stride = size_t(row_bytes(p.w, p.bits)), w = size_t(p.w);
    for (int i = 0; i < p.h; i++) {
        const uint8_t *in = c.data + c.pos;
        c.pos += stride;
        const size_t first = size_t(p.h - 1 - i) * w;
        if (p.bits == 24) {
            uint8_t *out = &p.rgb[first * 3];
            for (size_t x = 0; x < w; x++) {
                out[x * 3] = in[x * 3 + 2];
                out[x * 3 + 1] = in[x * 3 + 1];
                out[x * 3 + 2] = in[x * 3];
            }
        } else if (p.bits == 8) {
            for (size_t x = 0; x < w; x++) store(p, first + x, in[x]);
        } else if (p.bits == 4) {
            for (size_t x = 0; x < w; x++) store(p, first + x, x & 1 ? in[x / 2] & 15 : in[x / 2] >> 4);
        } else if (p.bits == 1) {
            for (size_t x = 0; x < w; x++) store(p, first + x, in[x / 8] >> (7 - x % 8) & 1);
        }
    }
}

// RLE8 and RLE4 share their packet structure; `four` selects the nibble
// forms. Walked twice: first storing nothing, to refuse a stream that runs
// past the file before the picture is allocated, then storing. Whatever
// lies outside the picture is dropped, so a run costs no more than the
// pixels it lands on.
const char *read_rle(Cursor &c, Picture &p, int four, int storing) {
    int row = p.h - 1;   // stays inside the picture: below it the stream ends
    long long pos = 0;   // never negative
    auto put = [&](long long x, int v) {
        if (storing && x < p.w) store(p, size_t(row) * p.w + size_t(x), v);
    };
    for (;;) {
        int count = c.byte(), value = c.byte();
        if (c.past_end) return truncated;
        int end_of_row = 0;
        if (count > 0) {
            const int first = four ? value >> 4 : value, second = four ? value & 15 : value;
            if (storing)
                for (long long x = pos; x < pos + count && x < p.w; x++) put(x, ((x - pos) & 1) ? second : first);
            pos += count;
        } else if (value == 0) {
            end_of_row = 1;
        } else if (value == 1) {
            return nullptr;
        } else if (value == 2) {
            int dx = c.byte(), dy = c.byte();
            pos += dx;
            row -= dy;
            // Below the bottom row nothing more can be written.
            if (row < 0) return c.past_end ? truncated : nullptr;
        } else if (four) {
            int word = 0;
            for (int k = 0; k < value; k++) {
                if (k % 4 == 0) word = c.word();
                const int byte = (k % 4) < 2 ? word & 255 : word >> 8;
                put(pos + k, (k & 1) ? byte & 15 : byte >> 4);
            }
            pos += value;
        } else {
            for (int k = 0; k < value; k++) put(pos + k, c.byte());
            if (value & 1) c.byte();
            pos += value;
        }
        if (c.past_end) return truncated;
        if (pos > p.w) end_of_row = 1;
        if (end_of_row) {
            row -= 1;
            pos = 0;
            if (row < 0) return nullptr;
        }
    }
}

}  // namespace

const char *decode(const uint8_t *data, size_t size, Picture &p) {
    p = Picture();
    Cursor c{data, size, 0, 0};
    if (c.word() != 19778) return "not a BMP file (no \"BM\")";
    c.dword();   // file size
    c.word();
    c.word();
    const uint32_t offset = c.dword();
    const uint32_t header_size = c.dword();
    long long w, h;
    uint32_t entries;
    int entry_bytes;
    if (header_size == 40) {
        w = int32_t(c.dword());
        h = int32_t(c.dword());
        c.word();   // planes
        p.bits = c.word();
        const uint32_t compression = c.dword();
        c.skip(20);
        if (compression > 2) return "unsupported compression";
        p.compression = int(compression);
        entries = offset >= 54 ? (offset - 54) / 4 : 0;
        entry_bytes = 4;
    } else if (header_size == 12) {
        w = c.word();
        h = c.word();
        c.word();
        p.bits = c.word();
        entries = offset >= 26 ? (offset - 26) / 3 : 0;
        entry_bytes = 3;
    } else {
        return "unsupported header size";
    }
    if (c.past_end) return "the file ends inside its header";
    if (w <= 0 || h <= 0) return "width or height not positive (top-down files are not supported)";
    if (w > max_side || h > max_side || w * h > max_pixels) return "picture too large";
    if (p.bits != 1 && p.bits != 4 && p.bits != 8 && p.bits != 16 && p.bits != 24 && p.bits != 32)
        return "unsupported bit count";
    // Run-length data is only defined for its own bit count.
    if (p.compression == 1 && p.bits != 8) return "RLE8 needs 8 bits per pixel";
    if (p.compression == 2 && p.bits != 4) return "RLE4 needs 4 bits per pixel";

    if ((long long)entries * entry_bytes > (long long)(c.size - c.pos)) return "the file ends inside its palette";
    p.palette_size = entries < 256 ? int(entries) : 256;
    for (int i = 0; i < p.palette_size; i++) {
        p.palette[i][2] = uint8_t(c.byte());
        p.palette[i][1] = uint8_t(c.byte());
        p.palette[i][0] = uint8_t(c.byte());
        if (entry_bytes == 4) c.byte();
    }
    c.skip(size_t(entries - uint32_t(p.palette_size)) * entry_bytes);   // beyond 256: never indexed

    p.w = int(w);
    p.h = int(h);
    // A header can claim any size: the picture is allocated only once the
    // file is known to hold all its rows, or a run-length stream long enough
    // for it that ends before the file does.
    if (p.compression == 0) {
        if (row_bytes(w, p.bits) * h > (long long)(c.size - c.pos)) return truncated;
    } else {
        // Each two bytes of a stream give at most 255 pixels (its longest
        // run): a picture claiming more is damaged, or mostly left unset,
        // and not worth its memory.
        if (w * h * 2 > 255 * (long long)(c.size - c.pos)) return "run-length stream too short for the picture";
        Cursor walk = c;
        if (const char *error = read_rle(walk, p, p.compression == 2, 0)) return error;
    }
    p.paletted = p.bits != 24;
    const size_t pixels = size_t(w) * size_t(h);
    p.rgb.assign(pixels * 3, 0);
    if (p.paletted) {
        // What the file leaves unset (run-length skips, 16 and 32 bits) is index 0.
        p.index.assign(pixels, 0);
        fill_colour(p.rgb, p.palette[0]);
    }
    if (p.compression == 0) read_uncompressed(c, p);
    else read_rle(c, p, p.compression == 2, 1);
    return nullptr;
}

int read_file(const char *name, std::vector<uint8_t> &bytes) {
    bytes.clear();
    FILE *f = fopen(name, "rb");
    if (!f) return 0;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    int ok = !ferror(f);
    fclose(f);
    return ok;
}

}  // namespace bmp
