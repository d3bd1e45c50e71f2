// The proportional bitmap font: cut out of a glyph sheet once at start-up,
// drawn by adding tinted glyphs to the picture.
#include "render/font.h"


#include <cstdarg>
#include <cstdio>

Font *font = nullptr;
int line_height = 0;

namespace {

const int first_code = 32;
const int text_buffer_size = 1024;

Font *empty_font() {
    Font *f = new Font();
    for (Bitmap *&g : f->glyph) g = nullptr;
    f->line_height = 0;
    return f;
}

int glyph_width(Font *f, unsigned char c) {
    return f->glyph[c] ? f->glyph[c]->w : 0;
}

// Width of the line that starts at s.
int line_width(Font *f, const char *s) {
    int w = 0;
    for (; *s && *s != '\n'; s++) w += glyph_width(f, (unsigned char)*s);
    return w;
}

// Formats the text (cut to the buffer), lays it out line by line from
// (x, y), each line starting at x or, when centred, centred on x, and adds
// every glyph to the target. Codes without a glyph are skipped and take no
// room.
void draw_lines(Bitmap *target, Font *f, int x, int y, int centred, int r, int g, int b, int a,
                const char *format, va_list args) {
    if (!f || !target) return;
    char text[text_buffer_size];
    vsnprintf(text, sizeof text, format, args);
    int pen_x = centred ? x - line_width(f, text) / 2 : x;
    int pen_y = y;
    for (const char *p = text; *p; p++) {
        unsigned char c = *p;
        if (c == '\n') {
            pen_x = centred ? x - line_width(f, p + 1) / 2 : x;
            pen_y += f->line_height;
            continue;
        }
        Bitmap *glyph = f->glyph[c];
        if (!glyph) continue;
        additive_blit(glyph, target, 0, 0, pen_x, pen_y, glyph->w, glyph->h, r, g, b, a);
        pen_x += glyph->w;
    }
}

// Cuts the glyphs of the sheet into f, codes 32 onwards in reading order.
void cut_glyphs(Font *f, Bitmap *sheet) {
    // Column 0 and row 0 are the border; a sheet without more has no glyphs.
    if (!sheet || sheet->w < 2 || sheet->h < 2) return;
    const int w = sheet->w, h = sheet->h;
    const int sep = getpixel(sheet, 0, 0);
    int code = first_code;
    int last_h = 0;
    int y = 1;
    while (y < h && code <= 255) {
        int x = 1;
        while (x < w && code <= 255) {
            if (getpixel(sheet, x, y) == sep) {
                x++;
                continue;
            }
            int gx = x, gy = y;
            while (x < w && getpixel(sheet, x, y) != sep) x++;
            // A glyph that runs into the right edge is not taken and ends the row.
            if (x == w) break;
            int gw = x - gx;
            int bottom = gy;
            while (bottom < h && getpixel(sheet, x - 1, bottom) != sep) bottom++;
            int gh = bottom - gy;
            last_h = gh;
            if (gh > f->line_height) f->line_height = gh;
            Bitmap *glyph = must_create_bitmap(gw, gh);
            blit(sheet, glyph, gx, gy, 0, 0, gw, gh);
            prepare_picture(glyph, DRAWN_WHOLE);
            f->glyph[code++] = glyph;
        }
        // The next row starts below the row's last glyph, past the separator
        // rows. Until a glyph has been taken there is no height to move by:
        // move one pixel row, so a dropped first glyph cannot stall the scan.
        y += last_h > 0 ? last_h : 1;
        while (y < h && getpixel(sheet, 1, y) == sep) y++;
    }
}

}  // namespace

Font *build_font(Bitmap *sheet) {
    Font *f = empty_font();
    cut_glyphs(f, sheet);
    line_height = f->line_height;
    return f;
}

void draw_text(Bitmap *target, Font *f, int x, int y, int r, int g, int b, int a,
               const char *format, ...) {
    va_list args;
    va_start(args, format);
    draw_lines(target, f, x, y, 0, r, g, b, a, format, args);
    va_end(args);
}

void draw_text_centred(Bitmap *target, Font *f, int cx, int y, int r, int g, int b, int a,
                       const char *format, ...) {
    va_list args;
    va_start(args, format);
    draw_lines(target, f, cx, y, 1, r, g, b, a, format, args);
    va_end(args);
}

int text_width(Font *f, const char *s) {
    if (!f || !s) return 0;
    return line_width(f, s);
}
