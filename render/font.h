// The proportional bitmap font cut out of "font.bmp", and text output.
#pragma once

#include "render/engine.h"

struct Font {
    Bitmap *glyph[256];   // null where the sheet has no glyph
    int line_height;      // the tallest glyph
};

extern Font *font;
extern int line_height;   // font->line_height, once the font is built

Font *build_font(Bitmap *sheet);
void draw_text(Bitmap *target, Font *f, int x, int y, int r, int g, int b, int a,
               const char *format, ...) __attribute__((format(printf, 9, 10)));
void draw_text_centred(Bitmap *target, Font *f, int cx, int y, int r, int g, int b, int a,
                       const char *format, ...) __attribute__((format(printf, 9, 10)));
// Width of the first line of s.
int text_width(Font *f, const char *s);
