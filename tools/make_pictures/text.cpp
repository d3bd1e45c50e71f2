/*
 * Renders characters through FreeType into coverage masks, singly or laid out as a string. Library
 * and faces are opened on first use and shared by later calls, which set the size each time. A
 * string is rendered glyph by glyph to learn its width, then composed into one mask.
 */
#include "tools/make_pictures/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifndef PICTURE_FONT_DIR
#define PICTURE_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

// Ends the process, so callers carry on without checking for errors.
[[noreturn]] void fail(const char *what, const std::string &detail) {
    fprintf(stderr, "make_pictures: %s: %s\n", what, detail.c_str());
    exit(1);
}

FT_Face face_for(FontStyle style, int pixel_size) {
    static FT_Library library = nullptr;
    static FT_Face faces[2] = {nullptr, nullptr};
    if (!library && FT_Init_FreeType(&library)) fail("FreeType", "cannot initialise");
    int i = style == FontStyle::bold ? 1 : 0;
    if (!faces[i]) {
        std::string path = std::string(PICTURE_FONT_DIR) + (i ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        if (FT_New_Face(library, path.c_str(), 0, &faces[i])) fail("cannot open font", path);
    }
    // Set on every call, since a cached face keeps the size of its last use.
    if (FT_Set_Pixel_Sizes(faces[i], 0, FT_UInt(pixel_size))) fail("cannot size font", std::to_string(pixel_size));
    return faces[i];
}

void load(FT_Face face, int code) {
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
        fail("cannot render character", std::to_string(code));
}

// Rounds 26.6 fixed point, 64 units per pixel, to the nearest pixel: 100 gives 132 >> 6 = 2.
int round26(long v) { return int((v + 32) >> 6); }

}  // namespace

FaceMetrics face_metrics(FontStyle style, int pixel_size) {
    FT_Face face = face_for(style, pixel_size);
    // FreeType's descender is negative below the baseline, hence the sign change.
    return {round26(face->size->metrics.ascender), -round26(face->size->metrics.descender)};
}

GlyphImage render_glyph(FontStyle style, int pixel_size, int code) {
    FT_Face face = face_for(style, pixel_size);
    load(face, code);
    // The next load into this face overwrites the slot, so the bitmap is copied out below.
    FT_GlyphSlot g = face->glyph;
    GlyphImage out;
    out.advance = round26(g->advance.x);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.ink.w = int(g->bitmap.width);
    out.ink.h = int(g->bitmap.rows);
    out.ink.baseline = g->bitmap_top;
    out.ink.a.resize(size_t(out.ink.w) * out.ink.h);
    // Rows are pitch bytes apart, which may exceed the width. A blank such as a space has no rows
    // and contributes only its advance.
    for (int y = 0; y < out.ink.h; y++)
        for (int x = 0; x < out.ink.w; x++)
            out.ink.a[size_t(y) * out.ink.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    return out;
}

TextMask render_text(FontStyle style, int pixel_size, const std::string &text) {
    FaceMetrics m = face_metrics(style, pixel_size);
    std::vector<GlyphImage> glyphs;
    int width = 0;
    // Each byte is one character code; unsigned keeps those above 127 from turning negative.
    for (unsigned char c : text) {
        glyphs.push_back(render_glyph(style, pixel_size, c));
        width += glyphs.back().advance;
    }
    TextMask mask;
    int pad = 2;   // room for ink that overhangs the first or last advance
    mask.w = width + 2 * pad;
    mask.h = m.ascender + m.descender;
    mask.baseline = m.ascender;
    mask.a.assign(size_t(mask.w) * mask.h, 0);
    int pen = pad;
    for (const GlyphImage &g : glyphs) {
        for (int y = 0; y < g.ink.h; y++) {
            for (int x = 0; x < g.ink.w; x++) {
                // top counts upward while rows run down: baseline 12 and top 9 start the ink at
                // row 3.
                int tx = pen + g.left + x, ty = mask.baseline - g.top + y;
                if (tx < 0 || ty < 0 || tx >= mask.w || ty >= mask.h) continue;
                uint8_t &d = mask.a[size_t(ty) * mask.w + tx];
                // Overlapping ink saturates: 200 + 100 gives 255 instead of wrapping to 44.
                d = uint8_t(std::min(255, d + g.ink.at(x, y)));
            }
        }
        pen += g.advance;
    }
    return mask;
}
