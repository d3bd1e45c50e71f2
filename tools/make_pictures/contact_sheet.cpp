/*
 * Lays out a list of pictures as one labelled sheet. Each picture is first rescaled and its name
 * rendered, then the cells flow left to right and wrap into rows. The sheet's height is known only
 * after the last cell is placed, so drawing is a second pass over the stored positions, on top of
 * the checkerboard.
 */
#include "tools/make_pictures/contact_sheet.h"
#include "tools/make_pictures/raster.h"
#include "tools/make_pictures/text.h"

#include <algorithm>

namespace {

const int sheet_width = 1360, gap = 14, label_px = 12;

// Sprites are doubled and the big pictures halved, so all are easy to read
// while the sprites keep their sizes relative to each other.
Image resized(const Image &src, bool keep_mask) {
    // The longer side decides doubling, but the width alone decides halving: 168 x 144 becomes 336
    // x 288, 300 x 200 stays as it is, and 640 x 480 becomes 320 x 240.
    int side = std::max(src.w, src.h);
    if (side <= 170) {
        Image out(src.w * 2, src.h * 2);
        for (int y = 0; y < out.h; y++)
            for (int x = 0; x < out.w; x++) out.set(x, y, src.get(x / 2, y / 2));
        return out;
    }
    if (src.w <= 340) return src;
    Image out(src.w / 2, src.h / 2);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            int r = 0, g = 0, b = 0, masked = 0;
            for (int k = 0; k < 4; k++) {
                // k walks a 2 x 2 block, upper pair first. The halved size rounds down, so an odd
                // last column or row is dropped and these reads stay inside the source.
                uint32_t c = src.get(2 * x + k % 2, 2 * y + k / 2);
                if (keep_mask && c == mask_colour) masked++;
                r += c >> 16 & 255, g += c >> 8 & 255, b += c & 255;
            }
            // The result must be the exact mask colour, because the drawing loop skips transparent
            // pixels by equality.
            out.set(x, y, masked >= 2 ? mask_colour : uint32_t(r / 4) << 16 | (g / 4) << 8 | b / 4);
        }
    return out;
}

uint32_t checker(int x, int y) {
    return ((x / 8 + y / 8) & 1) ? 0x9A9A9A : 0x7C7C7C;
}

}  // namespace

Image make_contact_sheet(const std::vector<Picture> &pictures) {
    struct Placed {
        Image img;
        TextMask label;
        int x, y;
        bool masked;
    };
    std::vector<Placed> placed;
    int x = gap, y = gap, row_h = 0;
    for (const Picture &p : pictures) {
        bool masked = p.kind == PictureKind::masked;
        Placed q{resized(p.image, masked), render_text(FontStyle::regular, label_px, p.name), 0, 0, masked};
        int w = std::max(q.img.w, q.label.w), h = q.img.h + q.label.h + 4;
        // Cells 340 wide start at 14, 368 and 722; a fourth at 1076 would need 1430 pixels, so it
        // opens a new row.
        if (x + w + gap > sheet_width) x = gap, y += row_h + gap, row_h = 0;
        q.x = x, q.y = y;
        x += w + gap;
        row_h = std::max(row_h, h);
        placed.push_back(std::move(q));
    }
    Image sheet(sheet_width, y + row_h + gap);
    for (int yy = 0; yy < sheet.h; yy++)
        for (int xx = 0; xx < sheet.w; xx++) sheet.set(xx, yy, checker(xx, yy));
    for (const Placed &q : placed) {
        for (int yy = 0; yy < q.img.h; yy++)
            for (int xx = 0; xx < q.img.w; xx++) {
                uint32_t c = q.img.get(xx, yy);
                if (q.masked && c == mask_colour) continue;
                sheet.set(q.x + xx, q.y + yy, c);
            }
        int ly = q.y + q.img.h + 4;
        for (int yy = 0; yy < q.label.h; yy++)
            for (int xx = 0; xx < q.label.w; xx++) {
                int a = q.label.at(xx, yy);
                if (!a) continue;
                Rgb old = rgb(sheet.get(q.x + xx, ly + yy));
                sheet.set(q.x + xx, ly + yy, mix(old, Rgb{10, 10, 10}, a / 255.0));
            }
    }
    return sheet;
}
