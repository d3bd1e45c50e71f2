// Memory bitmaps of shooter-gl: creation, pixels, colours, copies between
// depths, picture loading, and the textures made from them.
#include "gl/bitmap.h"

#include "gl/bmp_reader.h"
#include "gl/draw.h"
#include "gl/window.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace gl {

namespace {

// A channel of `bits` bits widened to 8 or 8 narrowed to `bits`, truncating.
inline int widen(int c, int max) { return c * 255 / max; }
inline int narrow(int c8, int max) { return c8 * max / 255; }

template <class S, class D>
void convert_rows(engine::Bitmap *src, engine::Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    for (int y = 0; y < h; y++) {
        const unsigned char *in = src->line[sy + y];
        unsigned char *out = dst->line[dy + y];
        for (int x = 0; x < w; x++) {
            const uint32_t c = S::read(in, sx + x);
            const int r = widen(S::red(c), S::r_max), g = widen(S::green(c), S::g_max),
                      b = widen(S::blue(c), S::b_max);
            D::write(out, dx + x, D::pack(narrow(r, D::r_max), narrow(g, D::g_max), narrow(b, D::b_max)));
        }
    }
}

void free_bitmap(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (e) free(e->pixels);
    delete e;
    delete[] b->line;
    delete b;
}

}  // namespace

int clip_copy(int src_w, int src_h, int dst_w, int dst_h, int &sx, int &sy, int &dx, int &dy, int &w,
              int &h) {
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    if (w > src_w - sx) w = src_w - sx;
    if (h > src_h - sy) h = src_h - sy;
    if (dx < 0) w += dx, sx -= dx, dx = 0;
    if (dy < 0) h += dy, sy -= dy, dy = 0;
    if (w > dst_w - dx) w = dst_w - dx;
    if (h > dst_h - dy) h = dst_h - dy;
    return w > 0 && h > 0;
}

BitmapExtra *extra_of(engine::Bitmap *b) { return b ? static_cast<BitmapExtra *>(b->native) : nullptr; }

int texture_size(int n) {
    int size = 1;
    while (size < n && size < (1 << 30)) size *= 2;
    return size;
}

// A one-texel texture has a single column: it sits at 0.
double texture_coordinate(double x, int size) { return size > 1 ? x / (size - 1) : 0.0; }

void convert_bitmap_depth(engine::Bitmap **b, int depth) {
    if (!b || !*b || (*b)->depth == depth) return;
    engine::Bitmap *old = *b;
    engine::Bitmap *copy = engine::create_bitmap_ex(depth, old->w, old->h);
    if (!copy)
        engine::fatal_error("Not enough memory for conversion of bitmap: %dx%dx%d to %dx%dx%d", old->w,
                            old->h, old->depth, old->w, old->h, depth);
    engine::blit(old, copy, 0, 0, 0, 0, old->w, old->h);
    engine::destroy_bitmap(old);
    *b = copy;
}

void texture_pixels(engine::Bitmap *b, int channels, unsigned char *out) {
    BitmapExtra *e = extra_of(b);
    memset(out, 0, size_t(e->tex_w) * e->tex_h * channels);
    with_layout(b->depth, [&](auto layout) {
        using L = decltype(layout);
        for (int y = 0; y < b->h; y++) {
            unsigned char *row = out + size_t(y) * e->tex_w * channels;
            for (int x = 0; x < b->w; x++) {
                const uint32_t c = L::read(b->line[y], x);
                const int r = widen(L::red(c), L::r_max), g = widen(L::green(c), L::g_max),
                          bl = widen(L::blue(c), L::b_max);
                unsigned char *p = row + x * channels;
                if (channels == 4 && c == L::mask) continue;   // transparent black
                p[0] = uint8_t(r);
                p[1] = uint8_t(g);
                p[2] = uint8_t(bl);
                if (channels == 4) p[3] = 255;
            }
        }
    });
}

namespace {

unsigned upload_texture(engine::Bitmap *b, int channels) {
    BitmapExtra *e = extra_of(b);
    e->tex_w = texture_size(b->w);
    e->tex_h = texture_size(b->h);
    e->u_max = texture_coordinate(b->w - 1, e->tex_w);
    e->v_max = texture_coordinate(b->h - 1, e->tex_h);
    std::vector<unsigned char> scratch(size_t(e->tex_w) * e->tex_h * channels);
    texture_pixels(b, channels, scratch.data());
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) engine::fatal_error("Bad texture ID.");
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Rows of a narrow RGB texture are not multiples of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, (e->tex_w * channels) % 4 ? 1 : 4);
    glTexImage2D(GL_TEXTURE_2D, 0, channels, e->tex_w, e->tex_h, 0, channels == 4 ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, scratch.data());
    return name;
}

}  // namespace

void make_alpha_texture(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (e && !e->alpha_texture) e->alpha_texture = upload_texture(b, 4);
}

void make_solid_texture(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    if (e && !e->solid_texture) e->solid_texture = upload_texture(b, 3);
}

void delete_textures(engine::Bitmap *b) {
    BitmapExtra *e = extra_of(b);
    if (!e) return;
    if (e->alpha_texture) glDeleteTextures(1, &e->alpha_texture);
    if (e->solid_texture) glDeleteTextures(1, &e->solid_texture);
    e->alpha_texture = e->solid_texture = 0;
}

}  // namespace gl

namespace engine {

Bitmap *create_bitmap_ex(int depth, int w, int h) {
    if ((depth != 16 && depth != 24 && depth != 32) || w < 0 || h < 0) return nullptr;
    const size_t row_bytes = size_t(w) * size_t(depth / 8);
    Bitmap *b = new (std::nothrow) Bitmap{w, h, depth, nullptr, 0, 0, w, h, nullptr};
    if (!b) return nullptr;
    gl::BitmapExtra *e = new (std::nothrow) gl::BitmapExtra{nullptr, 0, 0, 1, 1, 0, 0};
    unsigned char *pixels = static_cast<unsigned char *>(malloc(row_bytes * size_t(h) + 1));
    unsigned char **line = new (std::nothrow) unsigned char *[size_t(h) + 1];
    if (!e || !pixels || !line) {
        delete e;
        free(pixels);
        delete[] line;
        delete b;
        return nullptr;
    }
    for (int y = 0; y < h; y++) line[y] = pixels + size_t(y) * row_bytes;
    e->pixels = pixels;
    b->line = line;
    b->native = e;
    return b;
}

Bitmap *create_bitmap(int w, int h) { return create_bitmap_ex(gl::display_window.depth, w, h); }

void destroy_bitmap(Bitmap *bmp) {
    if (!bmp || gl::is_display(bmp)) return;
    gl::delete_textures(bmp);
    gl::free_bitmap(bmp);
}

Bitmap *load_bmp(const char *name, void *palette) {
    std::vector<uint8_t> bytes;
    if (!bmp::read_file(name, bytes)) return nullptr;
    bmp::Picture picture;
    if (bmp::decode(bytes.data(), bytes.size(), picture)) return nullptr;
    if (palette) {
        unsigned char *entries = static_cast<unsigned char *>(palette);
        for (int i = 0; i < picture.palette_size; i++) memcpy(entries + i * 4, picture.palette[i], 3);
    }
    Bitmap *b = create_bitmap_ex(24, picture.w, picture.h);
    if (!b) return nullptr;
    for (int y = 0; y < picture.h; y++)
        memcpy(b->line[y], &picture.rgb[size_t(y) * picture.w * 3], size_t(picture.w) * 3);
    gl::convert_bitmap_depth(&b, gl::display_window.depth);
    return b;
}

// There is no bitmap writer in this build: screenshots write no file.
int save_bmp(const char *, Bitmap *, void *) { return -1; }

void blit(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    if (!src || !dst || gl::is_display(src)) return;
    if (gl::is_display(dst)) {
        gl::blit_to_screen(src, sx, sy, dx, dy, w, h);
        return;
    }
    if (!gl::clip_copy(src->w, src->h, dst->w, dst->h, sx, sy, dx, dy, w, h)) return;
    if (src->depth == dst->depth) {
        const int bytes = src->depth / 8;
        for (int y = 0; y < h; y++)
            memmove(dst->line[dy + y] + dx * bytes, src->line[sy + y] + sx * bytes, size_t(w) * bytes);
        return;
    }
    gl::with_layout(src->depth, [&](auto s) {
        gl::with_layout(dst->depth, [&](auto d) {
            gl::convert_rows<decltype(s), decltype(d)>(src, dst, sx, sy, dx, dy, w, h);
        });
    });
}

void clear_bitmap(Bitmap *bmp) {
    if (!bmp) return;
    if (gl::is_display(bmp)) {
        clear_frame();
        return;
    }
    gl::BitmapExtra *e = gl::extra_of(bmp);
    memset(e->pixels, 0, size_t(bmp->w) * bmp->h * (bmp->depth / 8));
}

int getpixel(Bitmap *bmp, int x, int y) {
    if (!bmp || gl::is_display(bmp) || x < 0 || y < 0 || x >= bmp->w || y >= bmp->h) return -1;
    int c = -1;
    gl::with_layout(bmp->depth, [&](auto layout) { c = int(decltype(layout)::read(bmp->line[y], x)); });
    return c;
}

void putpixel(Bitmap *bmp, int x, int y, int color) {
    if (!bmp || gl::is_display(bmp) || x < 0 || y < 0 || x >= bmp->w || y >= bmp->h) return;
    unsigned char *p = bmp->line[y] + x * (bmp->depth / 8);
    const uint32_t c = uint32_t(color);
    if (bmp->depth == 16) {
        const uint16_t v = uint16_t(c);
        memcpy(p, &v, 2);
    } else if (bmp->depth == 24) {
        p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    } else if (bmp->depth == 32) {
        memcpy(p, &c, 4);
    }
}

int makecol(int r, int g, int b) {
    if (gl::display_window.depth == 16)
        return (b * 31 / 255) * 2048 + (g * 63 / 255) * 32 + r * 31 / 255;
    return r + g * 256 + b * 65536;
}

void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b) {
    double hue = std::fmod(double(h), 360.0);
    if (hue < 0) hue += 360.0;
    hue /= 60.0;
    int sector = int(hue);
    if (sector > 5) sector = 5;
    const double f = hue - sector;
    const double p = v * (1 - s) * 255, q = v * (1 - s * f) * 255, t = v * (1 - s * (1 - f)) * 255;
    const double V = double(v) * 255;
    const double table[6][3] = {{V, t, p}, {q, V, p}, {p, V, t}, {p, q, V}, {t, p, V}, {V, p, q}};
    *r = int(table[sector][0]);
    *g = int(table[sector][1]);
    *b = int(table[sector][2]);
}

int bitmap_mask_color(Bitmap *bmp) {
    if (bmp && bmp->depth == 15) return 0x7C1F;
    if (bmp && bmp->depth == 16) return 0xF81F;
    return 0xFF00FF;
}

// Red sits in the low bits of this build's pixels.
int red_is_high() { return 0; }

}  // namespace engine
