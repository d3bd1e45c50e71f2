// OpenGL drawing: opaque copies, masked, rotated and additive sprites,
// outlines and shaded quads, all in the pixel projection of the window.
// Each operation sets the state it needs and restores none.
#include "gl/draw.h"

#include "gl/additive_batch.h"
#include "gl/bitmap.h"
#include "gl/plain_texture.h"
#include "gl/window.h"

#include <GL/gl.h>

#include <cmath>

namespace gl {

namespace {

// Mesa's software renderer keeps what a frame draws until the frame is
// rasterized, and each draw's state takes a 64 KB block of that: a frame of
// 80 to 200 draws held 5-13 MB, taken from the heap and given back every
// frame. Each frame that needed more than any before grew the heap, and over
// an hour of playbacks the process grew by megabytes. Rasterizing what came
// every so many draws keeps it at 2 MB, the same blocks reused; the frames
// are no slower for it.
const int draws_between_flushes = 32;
int draws_since_flush = 0;

void count_draw() {
    if (++draws_since_flush < draws_between_flushes) return;
    draws_since_flush = 0;
    glFlush();
}

void set_blend(unsigned source, unsigned destination, int blend) {
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    } else {
        glDisable(GL_BLEND);
    }
}

}  // namespace

// Untinted, the texture replaces the colour through the plain program where
// there is one: the same pixels as white, and on software renderers a far
// cheaper draw (plain_texture.h). The blends are those of premultiplied
// colours (a sprite's transparent texels are black), which they also draw
// fast.
void textured(unsigned source, unsigned destination, int blend, int tinted) {
    draw_additive_batch();
    count_draw();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, tinted ? GL_MODULATE : GL_REPLACE);
    plain_texture(!tinted);
    glShadeModel(GL_FLAT);
    set_blend(source, destination, blend);
}

void untextured(unsigned source, unsigned destination, int blend, unsigned shading) {
    draw_additive_batch();
    count_draw();
    plain_texture(0);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(shading);
    set_blend(source, destination, blend);
}

namespace {

// One quad: corners top-left, top-right, bottom-right, bottom-left.
void quad(double u0, double v0, double u1, double v1, double x0, double y0, double x1, double y1) {
    glBegin(GL_QUADS);
    glTexCoord2d(u0, v0), glVertex2d(x0, y0);
    glTexCoord2d(u1, v0), glVertex2d(x1, y0);
    glTexCoord2d(u1, v1), glVertex2d(x1, y1);
    glTexCoord2d(u0, v1), glVertex2d(x0, y1);
    glEnd();
}

// The additive colour with its alpha already multiplied in, for the
// (ONE, ONE) blend: the same sum as (SRC_ALPHA, ONE) of the plain colour.
void additive_tint(int r, int g, int b, int a) {
    const float k = a / (255.0f * 255.0f);
    glColor4f(r * k, g * k, b * k, a / 255.0f);
}

// Red, green and blue (0..255) of a colour of the display's layout.
void display_rgb(int colour, int *r, int *g, int *b) {
    with_layout(display_window.depth, [&](auto layout) {
        using L = decltype(layout);
        *r = L::red(uint32_t(colour)) * 255 / L::r_max;
        *g = L::green(uint32_t(colour)) * 255 / L::g_max;
        *b = L::blue(uint32_t(colour)) * 255 / L::b_max;
    });
}

}  // namespace

void blit_to_screen(engine::Bitmap *src, int sx, int sy, int dx, int dy, int w, int h) {
    if (!src || is_display(src)) return;
    textured(GL_ONE, GL_ZERO, 0, 0);
    make_solid_texture(src);
    if (!clip_copy(src->w, src->h, display_window.w, display_window.h, sx, sy, dx, dy, w, h)) return;
    BitmapExtra *e = extra_of(src);
    glBindTexture(GL_TEXTURE_2D, e->solid_texture);
    quad(texture_coordinate(sx, e->tex_w), texture_coordinate(sy, e->tex_h),
         texture_coordinate(sx + w - 1, e->tex_w), texture_coordinate(sy + h - 1, e->tex_h), dx, dy, dx + w,
         dy + h);
}

void draw_sprite_quad(engine::Bitmap *b, int x, int y) {
    if (!b || is_display(b)) return;
    textured(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 1, 0);
    make_alpha_texture(b);
    BitmapExtra *e = extra_of(b);
    glBindTexture(GL_TEXTURE_2D, e->alpha_texture);
    quad(0, 0, texture_coordinate(b->w - 1, e->tex_w), texture_coordinate(b->h - 1, e->tex_h), x, y,
         x + b->w, y + b->h);
}

void draw_rotated_quad(engine::Bitmap *b, double px, double py, double ox, double oy, double angle,
                       double scale) {
    if (!b || is_display(b)) return;
    textured(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 1, 0);
    make_alpha_texture(b);
    BitmapExtra *e = extra_of(b);
    glBindTexture(GL_TEXTURE_2D, e->alpha_texture);
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    const double u = texture_coordinate(b->w - 1, e->tex_w), v = texture_coordinate(b->h - 1, e->tex_h);
    const double corners[4][4] = {{-ox, -oy, 0, 0},
                                  {b->w - 1 - ox, -oy, u, 0},
                                  {b->w - 1 - ox, b->h - 1 - oy, u, v},
                                  {-ox, b->h - 1 - oy, 0, v}};
    glBegin(GL_QUADS);
    for (const auto &k : corners) {
        glTexCoord2d(k[2], k[3]);
        glVertex2d(px + c * k[0] - s * k[1], py + s * k[0] + c * k[1]);
    }
    glEnd();
}

void draw_region_additive(engine::Bitmap *b, int sx, int sy, int dx, int dy, int w, int h, int r, int g,
                          int bl, int a) {
    if (!b || is_display(b)) return;
    textured(GL_ONE, GL_ONE, 1, 1);
    additive_tint(r, g, bl, a);
    make_solid_texture(b);
    BitmapExtra *e = extra_of(b);
    const double right = std::fmin(texture_coordinate(b->w - 1, e->tex_w),
                                   texture_coordinate(sx + w - 1, e->tex_w));
    const double bottom = std::fmin(texture_coordinate(b->h - 1, e->tex_h),
                                    texture_coordinate(sy + h - 1, e->tex_h));
    glBindTexture(GL_TEXTURE_2D, e->solid_texture);
    quad(texture_coordinate(sx, e->tex_w), texture_coordinate(sy, e->tex_h), right, bottom, dx, dy, dx + w,
         dy + h);
}

void additive_quad(engine::Bitmap *, engine::Bitmap *sprite, int x1, int y1, int x2, int y2, int r, int g,
                   int bl, int a) {
    if (!sprite || is_display(sprite)) return;
    make_solid_texture(sprite);
    const BitmapExtra *e = extra_of(sprite);
    // The colour of additive_tint, carried by the vertices.
    const float k = a / (255.0f * 255.0f);
    add_additive_quad(e->solid_texture, float(e->u_max), float(e->v_max), float(x1), float(y1), float(x2),
                      float(y2), r * k, g * k, bl * k, a / 255.0f);
}

}  // namespace gl

namespace engine {

void clear_frame() {
    gl::draw_additive_batch();
    glClear(GL_COLOR_BUFFER_BIT);
}

void draw_sprite(Bitmap *dst, Bitmap *sprite, int x, int y) {
    if (gl::is_display(dst)) gl::draw_sprite_quad(sprite, x, y);
}

void rotate_sprite(Bitmap *dst, Bitmap *sprite, int x, int y, int fixed_angle) {
    if (!sprite || !gl::is_display(dst)) return;
    const double half_w = sprite->w / 2.0, half_h = sprite->h / 2.0;
    gl::draw_rotated_quad(sprite, x + half_w, y + half_h, half_w, half_h,
                          fixed_angle * 2 * M_PI / 16777216.0, 1.0);
}

// The sprite and glyph calls draw on the display only, as quads.
void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale) {
    if (gl::is_display(target)) gl::draw_rotated_quad(sprite, x, y, pivot_x, pivot_y, angle, scale);
}

// The particle blend on the display; the nebula painter's blend into memory.
void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g, int b,
                   int a) {
    if (!target || !sprite) return;
    if (gl::is_display(target)) gl::additive_quad(target, sprite, x0, y0, x1, y1, r, g, b, a);
    else soft::draw_additive<gl::memory_layouts>(target, sprite, x0, y0, x1, y1, r, g, b, a);
}

void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h, int r,
                   int g, int b, int a) {
    if (gl::is_display(target)) gl::draw_region_additive(sprite, sx, sy, dx, dy, w, h, r, g, b, a);
}

// An outline one pixel wide through the centres of the edge pixels.
void rect(Bitmap *bmp, int x1, int y1, int x2, int y2, int color) {
    if (!gl::is_display(bmp)) return;
    int r = 0, g = 0, b = 0;
    gl::display_rgb(color, &r, &g, &b);
    gl::untextured(GL_ONE, GL_ZERO, 0, GL_FLAT);
    glColor4f(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glBegin(GL_LINE_LOOP);
    glVertex2d(x1 + 0.5, y1 + 0.5);
    glVertex2d(x2 + 0.5, y1 + 0.5);
    glVertex2d(x2 + 0.5, y2 + 0.5);
    glVertex2d(x1 + 0.5, y2 + 0.5);
    glEnd();
}

void shaded_quad(Bitmap *bmp, const int xs[4], const int ys[4], const int rgb[4]) {
    if (!gl::is_display(bmp)) return;
    gl::untextured(GL_ONE, GL_ZERO, 0, GL_SMOOTH);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++) {
        glColor4f((rgb[i] >> 16 & 255) / 255.0f, (rgb[i] >> 8 & 255) / 255.0f, (rgb[i] & 255) / 255.0f, 1);
        glVertex2i(xs[i], ys[i]);
    }
    glEnd();
}

}  // namespace engine
