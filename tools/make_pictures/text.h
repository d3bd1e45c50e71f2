// Text through FreeType: whole strings as coverage masks for the menu and
// pause pictures, and single glyphs with their metrics for the font sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8-bit coverage, rows top to bottom; the pen starts at x = 0 on `baseline`.
struct TextMask {
    int w = 0, h = 0;
    int baseline = 0;
    std::vector<uint8_t> a;
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : a[size_t(y) * w + x];
    }
};

struct GlyphImage {
    int advance;   // whole pixels
    int left;      // ink offset from the pen
    int top;       // ink rows above the baseline
    TextMask ink;
};

struct FaceMetrics {
    int ascender, descender;   // pixels above and below the baseline
};

enum class FontStyle { regular, bold };

// Stops the tool with a message when the font file is missing or unusable.
TextMask render_text(FontStyle style, int pixel_size, const std::string &text);
GlyphImage render_glyph(FontStyle style, int pixel_size, int code);
FaceMetrics face_metrics(FontStyle style, int pixel_size);
