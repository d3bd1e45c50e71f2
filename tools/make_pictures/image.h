// Plain 24-bit pictures and the two file formats the tool writes: Windows
// BMP for the game and PNG for the contact sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r, g, b;
};

// An 8-bit RGB picture, rows top to bottom.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;   // w * h * 3, in R, G, B order

    Image() = default;
    Image(int width, int height, uint32_t fill = 0);
    uint8_t *at(int x, int y) { return &px[(size_t(y) * w + x) * 3]; }
    const uint8_t *at(int x, int y) const { return &px[(size_t(y) * w + x) * 3]; }
    uint32_t get(int x, int y) const;             // 0xRRGGBB
    void set(int x, int y, uint32_t rgb);
    void set(int x, int y, Rgb c);                // clamped to 0..255
};

const uint32_t mask_colour = 0xFF00FF;

// A masked sprite's solid pixels must stay solid after the loader converts
// them to 15 or 16 bits, where near-magenta collapses onto the mask colour.
uint32_t avoid_mask(uint32_t rgb);

// The whole file, bottom-up rows padded to 4 bytes, BITMAPINFOHEADER.
std::vector<uint8_t> encode_bmp(const Image &img);
std::vector<uint8_t> encode_png(const Image &img);
// w * h pixels of R, G, B, alpha, rows top to bottom.
std::vector<uint8_t> encode_png_rgba(int w, int h, const std::vector<uint8_t> &rgba);

bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);
