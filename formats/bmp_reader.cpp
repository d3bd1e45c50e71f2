// The BMP decoder. The file is read strictly front to back; every read is
// checked against the end of the buffer and every write against the
// picture, whatever the header claims.
#include "formats/bmp_reader.h"

#include <cstdio>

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

// Stores index v at column x of bitmap row `row`, if that lies inside.
inline void put(Picture &p, int row, long long x, int v) {
    if (row < 0 || row >= p.h || x < 0 || x >= p.w) return;
    p.index[size_t(row) * p.w + size_t(x)] = uint8_t(v);
}

const char *read_uncompressed(Cursor &c, Picture &p) {
    for (int i = 0; i < p.h; i++) {
        const int row = p.h - 1 - i;
        if (p.bits == 24) {
            uint8_t *out = &p.rgb[size_t(row) * p.w * 3];
            for (int x = 0; x < p.w; x++) {
                int b = c.byte(), g = c.byte(), r = c.byte();
                out[x * 3] = uint8_t(r);
                out[x * 3 + 1] = uint8_t(g);
                out[x * 3 + 2] = uint8_t(b);
            }
            int used = (3 * p.w) % 4;
            if (used) c.skip(size_t(4 - used));
        } else if (p.bits == 1) {
            for (int x = 0; x < p.w; x += 32) {
                uint32_t word = uint32_t(c.byte()) << 24;
                word |= uint32_t(c.byte()) << 16;
                word |= uint32_t(c.byte()) << 8;
                word |= uint32_t(c.byte());
                for (int k = 0; k < 32 && x + k < p.w; k++) put(p, row, x + k, (word >> (31 - k)) & 1);
            }
        } else if (p.bits == 4) {
            for (int x = 0; x < p.w; x += 8) {
                for (int k = 0; k < 4; k++) {
                    int v = c.byte();
                    put(p, row, x + 2 * k, v >> 4);
                    put(p, row, x + 2 * k + 1, v & 15);
                }
            }
        } else if (p.bits == 8) {
            for (int x = 0; x < p.w; x += 4)
                for (int k = 0; k < 4; k++) put(p, row, x + k, c.byte());
        } else {
            return nullptr;   // other bit counts: the pixel data is not read
        }
        if (c.past_end) return truncated;
    }
    return nullptr;
}

// RLE8 and RLE4 share their packet structure; `four` selects the nibble forms.
const char *read_rle(Cursor &c, Picture &p, int four) {
    int row = p.h - 1;
    long long pos = 0;
    for (;;) {
        int count = c.byte(), value = c.byte();
        if (c.past_end) return truncated;
        int end_of_row = 0;
        if (count > 0) {
            const int first = four ? value >> 4 : value, second = four ? value & 15 : value;
            for (int k = 0; k < count; k++) put(p, row, pos + k, (k & 1) ? second : first);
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
                put(p, row, pos + k, (k & 1) ? byte & 15 : byte >> 4);
            }
            pos += value;
        } else {
            for (int k = 0; k < value; k++) put(p, row, pos + k, c.byte());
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
    // Run-length data is only defined for its own bit count.
    if (p.compression == 1 && p.bits != 8) return "RLE8 needs 8 bits per pixel";
    if (p.compression == 2 && p.bits != 4) return "RLE4 needs 4 bits per pixel";

    for (uint32_t i = 0; i < entries; i++) {
        if (c.pos >= c.size) return "the file ends inside its palette";
        int b = c.byte(), g = c.byte(), r = c.byte();
        if (entry_bytes == 4) c.byte();
        if (i < 256) {
            p.palette[i][0] = uint8_t(r);
            p.palette[i][1] = uint8_t(g);
            p.palette[i][2] = uint8_t(b);
        }
    }
    if (c.past_end) return "the file ends inside its palette";
    p.palette_size = entries < 256 ? int(entries) : 256;

    p.w = int(w);
    p.h = int(h);
    p.paletted = p.bits != 24;
    const size_t pixels = size_t(w) * size_t(h);
    p.rgb.assign(pixels * 3, 0);
    if (p.paletted) p.index.assign(pixels, 0);

    const char *error = p.compression == 0 ? read_uncompressed(c, p) : read_rle(c, p, p.compression == 2);
    if (error) return error;
    if (p.paletted) {
        for (size_t i = 0; i < pixels; i++) {
            const uint8_t *e = p.palette[p.index[i]];
            p.rgb[i * 3] = e[0];
            p.rgb[i * 3 + 1] = e[1];
            p.rgb[i * 3 + 2] = e[2];
        }
    }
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
