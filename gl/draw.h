// OpenGL drawing of shooter-gl: every facade drawing operation whose target
// is the display ends here as textured or shaded quads in the 2-D pixel
// projection. Memory bitmaps are drawn by the software renderer in this
// build's layouts.
#pragma once

#include "gl/bitmap.h"
#include "render/engine.h"
#include "render/soft.h"

namespace gl {

// The layouts of this build's memory bitmaps, for the software renderer
// (instantiated in gl/draw_memory.cpp).
using memory_layouts = soft::layout_set<layout16, layout24, layout32>;

// The state of a textured draw, blended by (source, destination) when
// `blend`: `tinted` multiplies the texture by the current colour, else the
// texture is drawn as it is.
void textured(unsigned source, unsigned destination, int blend, int tinted);
// The state of an untextured draw in `shading` (GL_FLAT or GL_SMOOTH),
// blended likewise.
void untextured(unsigned source, unsigned destination, int blend, unsigned shading);

void blit_to_screen(engine::Bitmap *src, int sx, int sy, int dx, int dy, int w, int h);
void draw_sprite_quad(engine::Bitmap *b, int x, int y);
void draw_rotated_quad(engine::Bitmap *b, double px, double py, double ox, double oy, double angle,
                       double scale);
// A w x h block of b's solid texture from (sx, sy) added at (dx, dy), tinted.
void draw_region_additive(engine::Bitmap *b, int sx, int sy, int dx, int dy, int w, int h, int r, int g,
                          int bl, int a);
// The particle blend: the whole solid texture over (x1, y1)-(x2, y2), added.
void additive_quad(engine::Bitmap *target, engine::Bitmap *sprite, int x1, int y1, int x2, int y2, int r,
                   int g, int bl, int a);
// Darkens the last frame shown to black over `duration` seconds, pumping
// messages.
void fade_to_black(double duration);

}  // namespace gl
