// Memory bitmaps of shooter-gl: the shared memory bitmaps in this build's
// pixel formats (the display's record is left to the GL drawing), and the
// textures made from them.
#include "gl/bitmap.h"

#include "formats/bmp_writer.h"
#include "gl/additive_batch.h"
#include "gl/draw.h"
#include "gl/present.h"
#include "gl/window.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace gl {

BitmapExtra *extra_of(engine::Bitmap *b) { return b ? static_cast<BitmapExtra *>(b->native) : nullptr; }

int texture_size(int n) {
    int size = 1;
    while (size < n && size < (1 << 30)) size *= 2;
    return size;
}

// A one-texel texture has a single column: it sits at 0.
double texture_coordinate(double x, int size) { return size > 1 ? x / (size - 1) : 0.0; }

void texture_rows(engine::Bitmap *b, int masked, int first, int rows, unsigned char *out) {
    BitmapExtra *e = extra_of(b);
    memset(out, 0, size_t(e->tex_w) * rows * 4);
    with_layout(b->depth, [&](auto layout) {
        using L = decltype(layout);
        for (int y = first; y < first + rows && y < b->h; y++) {
            unsigned char *row = out + size_t(y - first) * e->tex_w * 4;
            for (int x = 0; x < b->w; x++) {
                const uint32_t c = L::read(b->line[y], x);
                if (masked && c == L::mask) continue;   // transparent black
                unsigned char *p = row + x * 4;
                p[0] = uint8_t(memory_bitmap::widen(L::blue(c), L::b_bits));
                p[1] = uint8_t(memory_bitmap::widen(L::green(c), L::g_bits));
                p[2] = uint8_t(memory_bitmap::widen(L::red(c), L::r_bits));
                p[3] = 255;
            }
        }
    });
}

void texture_pixels(engine::Bitmap *b, int masked, unsigned char *out) {
    texture_rows(b, masked, 0, extra_of(b)->tex_h, out);
}

namespace {

// Texel rows converted and handed to GL at a time: a texture's upload needs
// a band's scratch, not one of its whole size (a backdrop's 4 MiB, made and
// freed at every level start).
const int band_rows = 16;

// The bound texture, tex_w x tex_h, filled with b's texels in bands.
void fill_bound_texture(engine::Bitmap *b, int masked) {
    BitmapExtra *e = extra_of(b);
    std::vector<unsigned char> band(size_t(e->tex_w) * band_rows * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int y = 0; y < e->tex_h; y += band_rows) {
        const int rows = e->tex_h - y < band_rows ? e->tex_h - y : band_rows;
        texture_rows(b, masked, y, rows, band.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, e->tex_w, rows, GL_BGRA, GL_UNSIGNED_BYTE, band.data());
    }
}

// Every texture is 8-bit BGRA: the layout software renderers sample on
// their fast path, whatever the picture's own depth. The internal format
// is the unsized GL_RGBA: given a sized one (GL_RGBA8) Mesa picks its own
// RGBA layout and converts, and only an unsized one keeps the upload's.
unsigned upload_texture(engine::Bitmap *b, int masked) {
    BitmapExtra *e = extra_of(b);
    e->tex_w = texture_size(b->w);
    e->tex_h = texture_size(b->h);
    e->u_max = texture_coordinate(b->w - 1, e->tex_w);
    e->v_max = texture_coordinate(b->h - 1, e->tex_h);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) engine::fatal_error("Bad texture ID.");
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, e->tex_w, e->tex_h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    fill_bound_texture(b, masked);
    return name;
}

// A texture made before, filled again with the picture's pixels now, in
// place: a kept canvas repainted keeps its texture and its memory.
void refill_texture(engine::Bitmap *b, unsigned name, int masked) {
    draw_additive_batch();   // what it holds was drawn with the old pixels
    glBindTexture(GL_TEXTURE_2D, name);
    fill_bound_texture(b, masked);
}

}  // namespace

void make_alpha_texture(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (e && !e->alpha_texture) e->alpha_texture = upload_texture(b, 1);
}

void make_solid_texture(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    if (e && !e->solid_texture) e->solid_texture = upload_texture(b, 0);
}

// The size is the bitmap's for good: a bitmap never changes its size.
void refresh_alpha_texture(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (e && e->alpha_texture) refill_texture(b, e->alpha_texture, 1);
    else make_alpha_texture(b);
}

void refresh_solid_texture(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (e && e->solid_texture) refill_texture(b, e->solid_texture, 0);
    else make_solid_texture(b);
}

void delete_textures(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (!e) return;
    draw_additive_batch();   // it may hold this texture
    if (e->alpha_texture) glDeleteTextures(1, &e->alpha_texture);
    if (e->solid_texture) glDeleteTextures(1, &e->solid_texture);
    e->alpha_texture = e->solid_texture = 0;
}

}  // namespace gl

namespace engine {

namespace {

using formats = gl::pixel_formats;

}  // namespace

Bitmap *create_bitmap_ex(int depth, int w, int h) {
    Bitmap *b = memory_bitmap::create<formats>(depth, w, h);
    if (!b) return nullptr;
    b->native = new (std::nothrow) gl::BitmapExtra{0, 0, 1, 1, 0, 0};
    if (!b->native) {
        memory_bitmap::release(b);
        return nullptr;
    }
    return b;
}

Bitmap *create_bitmap(int w, int h) { return create_bitmap_ex(gl::display_window.depth, w, h); }

void destroy_bitmap(Bitmap *bmp) {
    if (!bmp || gl::is_display(bmp)) return;
    gl::delete_textures(bmp);
    delete gl::extra_of(bmp);
    memory_bitmap::release(bmp);
}

Bitmap *load_bmp(const char *name, void *palette) {
    return memory_bitmap::load_bmp<formats>(name, palette, gl::display_window.depth);
}

// The display is read back from the frame being drawn, whatever the
// window's size; GL's rows run bottom-up, so row y of the picture is GL's
// row h - 1 - y. Memory bitmaps are not saved in this build.
static int save(const char *name, Bitmap *bmp, int only_new) {
    if (!bmp || !gl::is_display(bmp) || bmp->w <= 0 || bmp->h <= 0) return EINVAL;
    const int w = bmp->w, h = bmp->h;
    std::vector<unsigned char> pixels(size_t(w) * 3 * size_t(h));
    if (!gl::read_frame(0, 0, w, h, GL_BGR, pixels.data())) return EIO;
    auto row = [&](int y) { return &pixels[size_t(h - 1 - y) * size_t(w) * 3]; };
    return only_new ? bmp::write_new_24(name, w, h, row) : bmp::write_24(name, w, h, row);
}

int save_bmp(const char *name, Bitmap *bmp, void *) { return save(name, bmp, 0); }
int save_new_bmp(const char *name, Bitmap *bmp) { return save(name, bmp, 1); }

void blit(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    if (!src || !dst || gl::is_display(src)) return;
    if (gl::is_display(dst)) {
        gl::blit_to_screen(src, sx, sy, dx, dy, w, h);
        return;
    }
    memory_bitmap::blit<formats>(src, dst, sx, sy, dx, dy, w, h);
}

void clear_bitmap(Bitmap *bmp) {
    if (!bmp) return;
    if (gl::is_display(bmp)) {
        clear_frame();
        return;
    }
    memory_bitmap::clear<formats>(bmp);
}

int getpixel(Bitmap *bmp, int x, int y) {
    if (!bmp || gl::is_display(bmp)) return -1;
    return memory_bitmap::get_pixel<formats>(bmp, x, y);
}

void putpixel(Bitmap *bmp, int x, int y, int color) {
    if (!bmp || gl::is_display(bmp)) return;
    memory_bitmap::put_pixel<formats>(bmp, x, y, color);
}

int makecol(int r, int g, int b) { return memory_bitmap::make_colour<formats>(gl::display_window.depth, r, g, b); }

void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b) { memory_bitmap::hsv_to_rgb(h, s, v, r, g, b); }

// Without a context (a test's bitmaps) there is nothing to upload into.
void prepare_picture(Bitmap *b, int uses) {
    if (!b || gl::is_display(b) || !glGetString(GL_RENDERER)) return;
    if (uses & DRAWN_AS_SPRITE) gl::refresh_alpha_texture(b);
    if (uses & DRAWN_WHOLE) gl::refresh_solid_texture(b);
}

int bitmap_mask_color(Bitmap *bmp) { return memory_bitmap::mask_colour<formats>(bmp ? bmp->depth : 0, 0xFF00FF); }

// Red sits in the low bits of this build's pixels.
int red_is_high() { return 0; }

}  // namespace engine
