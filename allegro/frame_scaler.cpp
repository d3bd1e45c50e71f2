/*
 * Clips the placed frame to the display, then fills the visible part row by row. The plan already
 * holds the column and colour lookups, so only the source row is worked out here.
 */
#include "allegro/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace frame_scaler {

int whole_multiple(int area_w, int area_h, int frame_w, int frame_h) {
    // An area of 1920 x 1000 and a 640 x 480 frame give min(3, 2) = 2; a smaller area gives 0,
    // raised to 1.
    return std::max(1, std::min(area_w / frame_w, area_h / frame_h));
}

rectangle visible_part(rectangle r, int display_w, int display_h) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, display_w), y1 = std::min(r.y + r.h, display_h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

namespace {

template <class Pixel>
void scale_row(const plan &p, const uint16_t *src, unsigned char *dst) {
    Pixel *d = reinterpret_cast<Pixel *>(dst);
    const uint32_t *colour = p.colour.data();
    const int *column = p.source_column.data();
    for (int x = 0; x < p.target.w; x++) d[x] = Pixel(colour[src[column[x]]]);
}

void scale_row_24(const plan &p, const uint16_t *src, unsigned char *dst) {
    for (int x = 0; x < p.target.w; x++, dst += 3) {
        const uint32_t c = p.colour[src[p.source_column[x]]];
        dst[0] = uint8_t(c), dst[1] = uint8_t(c >> 8), dst[2] = uint8_t(c >> 16);
    }
}

}  // namespace

void scale(const plan &p, const uint16_t *const *src, int frame_h, unsigned char *const *dst) {
    const rectangle &f = p.frame_on_display;
    const size_t row_bytes = size_t(p.target.w) * p.bytes_per_pixel;
    int last_row = -1;
    for (int y = 0; y < p.target.h; y++) {
        // With f.y = -60, f.h = 960 and 480 frame rows, display rows 0 and 1 both give row 30, so
        // the second is copied.
        const int row = (p.target.y + y - f.y) * frame_h / f.h;
        // Starting last_row at -1 keeps the first row from reading dst[-1].
        if (row == last_row) {
            std::memcpy(dst[y], dst[y - 1], row_bytes);
            continue;
        }
        last_row = row;
        switch (p.bytes_per_pixel) {
        case 2: scale_row<uint16_t>(p, src[row], dst[y]); break;
        case 3: scale_row_24(p, src[row], dst[y]); break;
        default: scale_row<uint32_t>(p, src[row], dst[y]); break;
        }
    }
}

}  // namespace frame_scaler
