// "font.bmp": the glyphs of codes 32 to 126 cut into solid black-backed
// rectangles of one line height and their advance width, separated by
// magenta columns and rows. Glyph pixels are greys, which can never equal
// magenta, before or after conversion to 15 or 16 bits.
#include "tools/make_pictures/pictures.h"
#include "tools/make_pictures/text.h"

#include <algorithm>

namespace {

const int font_pixels = 14;   // DejaVu Sans at 14 px: a 17-pixel line
const int sheet_width = 256;

}  // namespace

Image make_font_sheet() {
    FaceMetrics m = face_metrics(FontStyle::regular, font_pixels);
    int line = m.ascender + m.descender;
    struct Cell {
        int w;
        GlyphImage g;
        int shift;
    };
    std::vector<Cell> cells;
    for (int code = 32; code <= 126; code++) {
        GlyphImage g = render_glyph(FontStyle::regular, font_pixels, code);
        // Ink left of the pen moves right into the rectangle; ink past the
        // advance widens it, so no glyph is clipped.
        int shift = std::max(0, -g.left);
        int w = std::max({1, g.advance, shift + g.left + g.ink.w});
        cells.push_back({w, g, shift});
    }
    // Rows start at x = 1 and always keep a separator column before the right edge.
    std::vector<int> row_of(cells.size()), x_of(cells.size());
    int row = 0, x = 1;
    for (size_t i = 0; i < cells.size(); i++) {
        if (x + cells[i].w >= sheet_width) row++, x = 1;
        row_of[i] = row;
        x_of[i] = x;
        x += cells[i].w + 1;
    }
    int rows = row + 1;
    Image sheet(sheet_width, 1 + rows * (line + 1), mask_colour);
    for (size_t i = 0; i < cells.size(); i++) {
        int top = 1 + row_of[i] * (line + 1);
        const Cell &c = cells[i];
        for (int y = 0; y < line; y++)
            for (int xx = 0; xx < c.w; xx++) {
                int ix = xx - c.shift - c.g.left, iy = y - (m.ascender - c.g.top);
                int v = c.g.ink.at(ix, iy);
                sheet.set(x_of[i] + xx, top + y, uint32_t(v) << 16 | v << 8 | v);
            }
    }
    return sheet;
}
