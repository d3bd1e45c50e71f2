// The software renderer: the sprite transformer, the additive blits, the
// box blur of the transitions and the flash, written once over the pixel
// layouts of render/pixel.h. The bindings that draw into memory call it
// behind the facade; game code never includes this header.
//
// Each routine takes a set of layouts and picks the one of the bitmap's
// depth (another depth draws nothing). The default set is the red-high
// layouts of pixel.h, instantiated in render/soft.cpp; a binding with layouts
// of its own instantiates the templates of render/blit.h and
// render/transition.h with them.
#pragma once

#include "render/engine.h"
#include "render/pixel.h"

namespace soft {

using engine::Bitmap;
using engine::fade_direction;

template <class... Layouts>
struct layout_set {
    // Calls f with a value of the member layout of `depth`; false (and no
    // call) when none has it.
    template <class F>
    static bool with(int depth, F &&f) {
        return pixel::with_layout_of<Layouts...>(depth, f);
    }
};

using red_high = layout_set<pixel::layout15, pixel::layout16, pixel::layout24, pixel::layout32>;

// Bilinear rotate-and-scale with soft mask edges; angle in radians,
// clockwise. Sprite and target must share a depth.
template <class Layouts = red_high>
void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale);
// Stretches the sprite over [x0, x1) x [y0, y1) of the target's clip
// rectangle and adds it, tinted by (r, g, b) x a / 256; near-black source
// pixels are skipped.
template <class Layouts = red_high>
void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                   int b, int a);
// Adds a w x h block of the sprite at its own size, tinted.
template <class Layouts = red_high>
void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a);
// Adds the colour (0..255 a channel) to every pixel, saturating.
template <class Layouts = red_high>
void flash_screen(Bitmap *bmp, int r, int g, int b);

// Per channel, the sum of the pixels above and left of each pixel.
struct SummedAreaTable {
    int w, h;
    int *sums;   // w * h entries of red, green, blue; null for an unknown depth
};

template <class Layouts = red_high>
SummedAreaTable make_summed_area_table(Bitmap *bmp);
// The same into `table`, whose storage is reused when it has bmp's size.
template <class Layouts = red_high>
void fill_summed_area_table(Bitmap *bmp, SummedAreaTable *table);
void free_summed_area_table(SummedAreaTable *table);
// Each pixel of the target the average of its (2|rx| + 1) x (2|ry| + 1)
// box, always divided by the full box size.
template <class Layouts = red_high>
void box_blur(const SummedAreaTable *table, Bitmap *target, int rx, int ry);

// The blur transition: blocks for 0.5 s, showing the blurred back buffer on
// the display (red-high layouts). Its table and blurred frame are kept for
// the program's run, made at the first fade: a level start fades twice, and
// the 4 MiB made and freed each time came and went in the resident memory. `after_step`, when given, runs after each
// step is put on `screen`: a binding whose screen is a memory frame shows it
// there and gives the page its turn.
void fade_screen(fade_direction direction, double strength, void (*after_step)() = nullptr);
// The same fade on a screen that nobody watches (the headless binding): the
// clock is read as often, so the same time passes, but only the last step,
// the one left on `screen`, is drawn. Each step draws the whole screen, so
// the end is the same; a test's fades then cost one blur, not one a clock read.
void fade_screen_unseen(fade_direction direction, double strength);

// A facade quad's corners (top-left, top-right, bottom-right, bottom-left)
// moved one pixel out on the right and bottom, for polygon fills that leave
// those edges out.
struct quad_corners {
    int xs[4], ys[4];
};
quad_corners with_far_edges(const int xs[4], const int ys[4]);

extern template void draw_rotated_scaled<red_high>(Bitmap *, Bitmap *, double, double, double,
                                                   double, double, double);
extern template void draw_additive<red_high>(Bitmap *, Bitmap *, int, int, int, int, int, int,
                                             int, int);
extern template void additive_blit<red_high>(Bitmap *, Bitmap *, int, int, int, int, int, int,
                                             int, int, int, int);
extern template void flash_screen<red_high>(Bitmap *, int, int, int);
extern template SummedAreaTable make_summed_area_table<red_high>(Bitmap *);
extern template void fill_summed_area_table<red_high>(Bitmap *, SummedAreaTable *);
extern template void box_blur<red_high>(const SummedAreaTable *, Bitmap *, int, int);

}  // namespace soft
