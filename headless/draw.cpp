// The sprite, blend and flash calls of the bindings whose frame is a memory
// bitmap (headless, browser): the software renderer, in the red-high
// layouts of the memory bitmaps.
#include "render/engine.h"
#include "render/soft.h"

namespace engine {

void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale) {
    soft::draw_rotated_scaled(target, sprite, x, y, pivot_x, pivot_y, angle, scale);
}

void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                   int b, int a) {
    soft::draw_additive(target, sprite, x0, y0, x1, y1, r, g, b, a);
}

void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a) {
    soft::additive_blit(sprite, target, sx, sy, dx, dy, w, h, r, g, b, a);
}

void flash_screen(Bitmap *bmp, int r, int g, int b) { soft::flash_screen(bmp, r, g, b); }

}  // namespace engine
