// The scaler that puts the 640 x 480 frame on the display where
// render/letterbox.h places it: nearest-neighbour, 16-bit frame pixels
// through a table of display pixels. Plain data and no Allegro, so the
// benchmark can time it alone.
#pragma once

#include "render/letterbox.h"

#include <cstdint>
#include <vector>

namespace frame_scaler {

// The frame's rectangle on a display (engine::letterbox), or a part of it.
using rectangle = engine::Rect;

// The largest whole multiple of the frame that fits an area; 1 at least.
int whole_multiple(int area_w, int area_h, int frame_w, int frame_h);

// The part of `r` inside a display of the given size (empty: w or h 0).
rectangle visible_part(rectangle r, int display_w, int display_h);

// What a scaled present needs, built once per placement: the display pixel
// of every 16-bit value and the frame column of every display column.
struct plan {
    rectangle frame_on_display;   // the whole scaled frame
    rectangle target;             // the visible part that gets drawn
    int bytes_per_pixel;          // of the display: 2, 3 or 4
    std::vector<uint32_t> colour;     // 65536 entries
    std::vector<int> source_column;   // target.w entries
};

// colour_of(v) gives the display pixel of the 16-bit frame pixel v.
template <class ColourOf>
plan make_plan(rectangle frame_on_display, rectangle target, int bytes_per_pixel, int frame_w,
               ColourOf colour_of) {
    plan p{frame_on_display, target, bytes_per_pixel, std::vector<uint32_t>(65536),
           std::vector<int>(target.w > 0 ? target.w : 0)};
    for (int v = 0; v < 65536; v++) p.colour[v] = colour_of(v);
    for (int x = 0; x < target.w; x++)
        p.source_column[x] = (target.x + x - frame_on_display.x) * frame_w / frame_on_display.w;
    return p;
}

// Scales a 16-bit frame of `frame_h` rows into the target's rows (`dst`
// holds target.h row pointers, each target.w pixels of the display).
// Display rows that show the same frame row are copied, not recomputed.
void scale(const plan &p, const uint16_t *const *src, int frame_h, unsigned char *const *dst);

}  // namespace frame_scaler
