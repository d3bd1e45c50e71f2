// The frame's colours for the canvas.
#include "web/frame.h"

namespace web_frame {

void fill_colour_table(ColourTable *table) {
    for (uint32_t v = 0; v < 65536; v++) {
        // Multiplying before dividing keeps the top exact: 31 * 255 / 31 is 255, while 31 * (255 /
        // 31) would be 248.
        const uint32_t r = (v >> 11 & 31) * 255 / 31, g = (v >> 5 & 63) * 255 / 63, b = (v & 31) * 255 / 31;
        table->rgba[v] = 0xff000000u | b << 16 | g << 8 | r;
    }
}

void to_rgba(const engine::Bitmap *frame, const ColourTable &table, uint32_t *out) {
    for (int y = 0; y < frame->h; y++) {
        // Each row starts from its own pointer, while out runs on without gaps.
        const uint16_t *row = reinterpret_cast<const uint16_t *>(frame->line[y]);
        for (int x = 0; x < frame->w; x++) *out++ = table.rgba[row[x]];
    }
}

}  // namespace web_frame
