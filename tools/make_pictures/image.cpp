/*
 * Holds pictures as packed R, G, B bytes, top row first, and turns them into BMP or PNG files in
 * memory. The PNG path copies rows as they lie, while the BMP path reverses both the row order and
 * the channel order. Both encoders return plain byte vectors, and writing to disk is a separate
 * step that knows nothing of the format.
 */
#include "tools/make_pictures/image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

Image::Image(int width, int height, uint32_t fill) : w(width), h(height), px(size_t(width) * height * 3) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) set(x, y, fill);
}

uint32_t Image::get(int x, int y) const {
    const uint8_t *p = at(x, y);
    return uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
}

void Image::set(int x, int y, uint32_t rgb) {
    uint8_t *p = at(x, y);
    p[0] = rgb >> 16 & 255;
    p[1] = rgb >> 8 & 255;
    p[2] = rgb & 255;
}

// Adding a half before the cast truncates gives rounding: 12.4 becomes 12 and 12.6 becomes 13. The
// clamp must come before the cast, since converting an out-of-range float to an integer type is
// undefined.
static uint8_t to_byte(float v) {
    return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

void Image::set(int x, int y, Rgb c) {
    uint8_t *p = at(x, y);
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
}

// Nudges near-magenta colours off the mask, so 0xFA05FC becomes 0xFA08FC. Exact magenta is changed
// too, so pixels meant to be transparent must not pass through here.
uint32_t avoid_mask(uint32_t rgb) {
    int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    // 15-bit keeps the top 5 bits of green, 16-bit the top 6: below 8 both vanish.
    if (r >= 248 && b >= 248 && g < 8) g = 8;
    return uint32_t(r) << 16 | g << 8 | b;
}

static void put16(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    out[at] = v & 255;
    out[at + 1] = v >> 8 & 255;
}

static void put32(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) out[at + i] = v >> (8 * i) & 255;
}

std::vector<uint8_t> encode_bmp(const Image &img) {
    // BMP rows are padded to a multiple of four bytes: 30 pixels take 90 bytes, stored as 92. The
    // padding and the header fields not set below stay zero from the vector's fill.
    size_t row = (size_t(img.w) * 3 + 3) & ~size_t(3);
    size_t size = 54 + row * img.h;
    std::vector<uint8_t> out(size, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, uint32_t(size));
    put32(out, 10, 54);          // pixel data offset
    put32(out, 14, 40);          // BITMAPINFOHEADER
    put32(out, 18, uint32_t(img.w));
    put32(out, 22, uint32_t(img.h));   // positive: bottom-up rows
    put16(out, 26, 1);           // planes
    put16(out, 28, 24);          // bits per pixel
    put32(out, 30, 0);           // BI_RGB, uncompressed
    put32(out, 34, uint32_t(row * img.h));
    put32(out, 38, 2835);        // 72 dpi
    put32(out, 42, 2835);
    for (int y = 0; y < img.h; y++) {
        // Picture row 0 lands last in the file, matching the positive height in the header.
        uint8_t *dst = &out[54 + row * (img.h - 1 - y)];
        for (int x = 0; x < img.w; x++) {
            const uint8_t *p = img.at(x, y);
            dst[x * 3] = p[2];
            dst[x * 3 + 1] = p[1];
            dst[x * 3 + 2] = p[0];
        }
    }
    return out;
}

static void put_be32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 3; i >= 0; i--) out.push_back(v >> (8 * i) & 255);
}

static void png_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
    put_be32(out, uint32_t(data.size()));
    // The length field counts the data alone, but the checksum covers the type and the data, so
    // its start is noted after the length is written.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, &out[start], uInt(out.size() - start));
    put_be32(out, uint32_t(crc));
}

// Only the chunks the picture needs: no time, text or gamma, so the same
// pixels always give the same bytes.
static std::vector<uint8_t> encode_png_pixels(int w, int h, int channels, const uint8_t *px) {
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> out(signature, signature + 8);
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, uint32_t(w));
    put_be32(ihdr, uint32_t(h));
    uint8_t colour_type = channels == 4 ? 6 : 2;   // RGBA or RGB
    ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});   // 8 bits, no interlace
    png_chunk(out, "IHDR", ihdr);

    size_t row = size_t(w) * channels;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * h);
    for (int y = 0; y < h; y++) {
        raw.push_back(0);   // filter: none
        raw.insert(raw.end(), px + row * y, px + row * (y + 1));
    }
    // packed_size goes in as the buffer's capacity, the worst case for this input, and comes back
    // as the bytes really used, hence the resize. If zlib fails, the caller gets an empty vector
    // instead of a partial PNG.
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 9) != Z_OK) return {};
    packed.resize(packed_size);
    png_chunk(out, "IDAT", packed);
    png_chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> encode_png(const Image &img) { return encode_png_pixels(img.w, img.h, 3, img.px.data()); }

// The buffer must hold w * h * 4 bytes, row by row from the top; its size is not checked here.
std::vector<uint8_t> encode_png_rgba(int w, int h, const std::vector<uint8_t> &rgba) {
    return encode_png_pixels(w, h, 4, rgba.data());
}

bool write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only then.
    ok = fclose(f) == 0 && ok;
    return ok;
}
