// shooter-gl's memory bitmaps: their pixel formats (red in the low byte;
// blue in the top five bits of a 16-bit pixel; colours narrowed by scaling)
// and the textures made from them.
#pragma once

#include "render/engine.h"
#include "render/memory_bitmap.h"
#include "render/pixel.h"

namespace gl {

// Channel positions of this build: a 24/32-bit colour is r + g*256 + b*65536.
using layout16 = pixel::packed_layout<16, uint16_t, 0, 5, 5, 6, 11, 5, 0xF81F, 0xF7DE>;
using layout32 = pixel::packed_layout<32, uint32_t, 0, 8, 8, 8, 16, 8, 0xFF00FF, 0xFBFBFB>;
using layout24 = pixel::three_byte_layout<0, 16>;

// Colours are narrowed to fewer bits by scaling (c * max / 255).
using pixel_formats = memory_bitmap::pixel_formats<memory_bitmap::narrow_by_scale, layout16, layout24, layout32>;

template <typename F>
bool with_layout(int depth, F &&f) {
    return pixel_formats::with_layout(depth, f);
}

// What a memory bitmap carries beyond the facade's fields (its `native`).
struct BitmapExtra {
    unsigned alpha_texture, solid_texture;   // 0: not made yet
    int tex_w, tex_h;                        // texture size, powers of two
    double u_max, v_max;                     // the last column and row in texture units
};

BitmapExtra *extra_of(engine::Bitmap *b);

// The smallest power of two not below n (1 for n <= 1).
int texture_size(int n);
// Texture coordinate of pixel column or row `x` in a texture of `size`.
double texture_coordinate(double x, int size);

// Clips a w x h copy from (sx, sy) of a src_w x src_h picture to (dx, dy)
// of a dst_w x dst_h one, in place; 0 when nothing is left to copy.
inline int clip_copy(int src_w, int src_h, int dst_w, int dst_h, int &sx, int &sy, int &dx, int &dy,
                     int &w, int &h) {
    return memory_bitmap::clip_copy(src_w, src_h, 0, 0, dst_w, dst_h, sx, sy, dx, dy, w, h);
}

void make_alpha_texture(engine::Bitmap *b);
void make_solid_texture(engine::Bitmap *b);
// The same, or where the texture is made already, filled again in place with
// the pixels b has now (glTexSubImage2D): a repainted picture keeps its texture.
void refresh_alpha_texture(engine::Bitmap *b);
void refresh_solid_texture(engine::Bitmap *b);
// Code that changes the pixels of a bitmap that may have been drawn calls
// this, so that the next draw uploads the new pixels.
void delete_textures(engine::Bitmap *b);

// The pixels a texture of b is made from: tex_w x tex_h texels of blue,
// green, red and alpha bytes, opaque, the mask colour transparent black when
// `masked`, transparent black outside b.
void texture_pixels(engine::Bitmap *b, int masked, unsigned char *out);
// The same for `rows` texel rows from row `first`: tex_w x rows texels.
void texture_rows(engine::Bitmap *b, int masked, int first, int rows, unsigned char *out);

}  // namespace gl
