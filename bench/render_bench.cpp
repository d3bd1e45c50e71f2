// Our software renderer beside what a user would otherwise reach for:
// pixman here, Allegro 4 in allegro_bench.cpp. items_processed counts
// pixels, so the "items/s" column reads as pixels per second (for the
// transformer: of sprite area).
#include "render/engine.h"
#include "render/pixel.h"
#include "render/soft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#ifdef HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using soft::box_blur;
using soft::free_summed_area_table;
using soft::make_summed_area_table;
using soft::SummedAreaTable;

// Times additive stretching, rotation and box blur in the software renderer, and the same kinds of
// work in pixman when HAVE_PIXMAN is defined. Colour functions produce packed pixels through pack,
// fill writes them in the bitmap's own layout, and a Canvas holds the resulting target and sprite
// for one benchmark. The pixman benchmarks wrap the same Canvas bitmaps, so both libraries start
// from equal pixels. Setup stays outside the timed loops.
void fill(Bitmap *b, uint32_t (*colour)(int depth, int x, int y)) {
    pixel::with_layout(b->depth, [&](auto l) {
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) decltype(l)::write(b->line[y], x, colour(b->depth, x, y));
    });
}

// Takes channels from 0 to 255 and scales them to the layout's own maxima, rounding down: with a
// maximum of 31, 127 becomes 15 and 255 becomes 31.
uint32_t pack(int depth, int r, int g, int b) {
    uint32_t c = 0;
    pixel::with_layout(depth, [&](auto l) {
        using L = decltype(l);
        c = L::pack(r * L::r_max / 255, g * L::g_max / 255, b * L::b_max / 255);
    });
    return c;
}

// A soft round particle: bright centre, falling to black (and so skipped)
// towards the corners, like particle.bmp.
uint32_t soft_dot(int depth, int x, int y) {
    // Distance from the middle of a 32 by 32 sprite, in units of 16 pixels. Brightness falls with
    // the square of 1 - d, so halfway out it is 63, a quarter of the full 255.
    const double d = std::hypot(x - 15.5, y - 15.5) / 16;
    const int v = d >= 1 ? 0 : int(255 * (1 - d) * (1 - d));
    return pack(depth, v, v, v);
}

// The mask holds each channel to 127 at most, about half brightness. Multiplication binds tighter
// than the exclusive or, so pixel (1, 2) gives 13, 7 and 23.
uint32_t dim_noise(int depth, int x, int y) {
    return pack(depth, (x * 7 + y * 3) & 127, (x * 5 ^ y) & 127, (x + y * 11) & 127);
}

// A ship-like sprite: an opaque disc on the mask colour.
uint32_t disc(int depth, int x, int y) {
    // The mask colour is written as a raw pixel value, full red and blue with no green, in the
    // form each depth needs.
    if (std::hypot(x - 31.5, y - 31.5) > 30) return depth == 16 ? 0xF81F : 0xFF00FF;
    return pack(depth, 60 + x * 3, 40 + y * 3, 200 - x - y);
}

// Owns both bitmaps and frees them when the benchmark returns. Its destructor runs after the
// function's last statement, so pixman images wrapping these pixels are released first.
struct Canvas {
    Bitmap *target, *sprite;
    Canvas(int depth, int sprite_size, uint32_t (*sprite_colour)(int, int, int)) {
        target = create_bitmap_ex(depth, 640, 480);
        sprite = create_bitmap_ex(depth, sprite_size, sprite_size);
        fill(target, dim_noise);
        fill(sprite, sprite_colour);
    }
    ~Canvas() {
        destroy_bitmap(target);
        destroy_bitmap(sprite);
    }
};

// Positions spread over the frame, as particles are.
int spread_x(int64_t i, int size) { return int((i * 37) % (640 - size)); }
// Like spread_x, keeps the whole square within the frame. For size 128 the divisor is 352, so i =
// 7 gives 371 % 352 = 19.
int spread_y(int64_t i, int size) { return int((i * 53) % (480 - size)); }

void BM_ours_draw_additive(benchmark::State &state) {
    const int depth = int(state.range(0)), size = int(state.range(1));
    Canvas c(depth, 32, soft_dot);
    int64_t i = 0;
    for (auto _ : state) {
        const int x = spread_x(i, size), y = spread_y(i, size);
        draw_additive(c.target, c.sprite, x, y, x + size, y + size, 200, 150, 100, 64);
        i++;
    }
    // Reading a target pixel here keeps the compiler from treating the drawing as unused work.
    benchmark::DoNotOptimize(c.target->line[0][0]);
    state.SetItemsProcessed(state.iterations() * size * size);
}

// Registers eight cases, each depth with each size. Both additive benchmarks in this program use
// it, so their rows line up; the benchmark bodies read the depth from range(0) and the size from
// range(1).
void stretch_sizes(benchmark::internal::Benchmark *b) {
    for (int depth : {16, 32})
        for (int size : {4, 16, 45, 128}) b->Args({depth, size});
}
BENCHMARK(BM_ours_draw_additive)->Apply(stretch_sizes);

void BM_ours_draw_rotated_scaled(benchmark::State &state) {
    Canvas c(16, 64, disc);
    const double angle = 30 * M_PI / 180;
    for (auto _ : state) draw_rotated_scaled(c.target, c.sprite, 320, 240, 32, 32, angle, 1);
    benchmark::DoNotOptimize(c.target->line[0][0]);
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_ours_draw_rotated_scaled);

void BM_ours_box_blur(benchmark::State &state) {
    const int radius = int(state.range(0));
    // Only the target is used here, so the sprite is a single pixel.
    Canvas c(16, 1, dim_noise);
    // Built once before the loop: each pass reads the same sums and writes to a separate bitmap,
    // so the blur never feeds on its own output.
    SummedAreaTable table = make_summed_area_table(c.target);
    Bitmap *work = create_bitmap_ex(16, 640, 480);
    for (auto _ : state) box_blur(&table, work, radius, radius);
    benchmark::DoNotOptimize(work->line[0][0]);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    free_summed_area_table(&table);
    destroy_bitmap(work);
}
// The radii run from a one-pixel box to 480, where the box reaches beyond the top and bottom of
// the frame from every row.
BENCHMARK(BM_ours_box_blur)->Arg(0)->Arg(1)->Arg(4)->Arg(10)->Arg(480)->Unit(benchmark::kMicrosecond);

// The table is built once per transition; timed on its own.
void BM_ours_summed_area_table(benchmark::State &state) {
    Canvas c(16, 1, dim_noise);
    for (auto _ : state) {
        SummedAreaTable table = make_summed_area_table(c.target);
        benchmark::DoNotOptimize(table.sums);
        // Freed inside the loop, as each pass makes a new table; the time therefore includes
        // releasing it.
        free_summed_area_table(&table);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ours_summed_area_table)->Unit(benchmark::kMicrosecond);

#ifdef HAVE_PIXMAN

// Any depth other than 16 is taken as 32 bits a pixel, so only those two depths may be passed.
pixman_format_code_t pixman_format(int depth) {
    return depth == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
}

pixman_image_t *wrap(Bitmap *b) {
    // The byte distance between the first two rows, which needs a bitmap at least two rows high.
    // Pixman borrows the pixels it is handed and does not free them, so the Bitmap must outlive
    // the image.
    const int stride = int(b->line[1] - b->line[0]);
    return pixman_image_create_bits(pixman_format(b->depth), b->w, b->h,
                                    reinterpret_cast<uint32_t *>(b->line[0]), stride);
}

// ADD of the sprite, scaled with nearest sampling, through a solid tint
// with component alpha: the same light as the particle blend.
void BM_pixman_additive_stretch(benchmark::State &state) {
    const int depth = int(state.range(0)), size = int(state.range(1));
    Canvas c(depth, 32, soft_dot);
    pixman_image_t *dst = wrap(c.target), *src = wrap(c.sprite);
    pixman_transform_t scale;
    // A pixman transform maps destination to source, so the factor is the inverse of the
    // enlargement: size 128 steps 0.25 sprite pixels at a time, size 4 steps 8.
    pixman_transform_init_scale(&scale, pixman_int_to_fixed(32) / size, pixman_int_to_fixed(32) / size);
    pixman_image_set_transform(src, &scale);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Applies the strength 64/256 to each channel, then widens 8 bits to pixman's 16 by
    // multiplying by 257. Integer division truncates: 200 gives 50 and then 12850, 150 gives 37
    // and then 9509.
    const pixman_color_t tint = {uint16_t(200 * 64 / 256 * 257), uint16_t(150 * 64 / 256 * 257),
                                 uint16_t(100 * 64 / 256 * 257), 0xFFFF};
    pixman_image_t *mask = pixman_image_create_solid_fill(&tint);
    // Makes each mask channel scale the same channel of the sprite. Without it only the mask's
    // alpha would count, which is full, and the tint would be lost.
    pixman_image_set_component_alpha(mask, 1);
    int64_t i = 0;
    for (auto _ : state) {
        const int x = spread_x(i, size), y = spread_y(i, size);
        pixman_image_composite32(PIXMAN_OP_ADD, src, mask, dst, 0, 0, 0, 0, x, y, size, size);
        i++;
    }
    state.SetItemsProcessed(state.iterations() * size * size);
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_pixman_additive_stretch)->Apply(stretch_sizes);

// Bilinear rotation by 30 degrees about the sprite's centre.
void BM_pixman_rotate_bilinear(benchmark::State &state) {
    Canvas c(16, 64, disc);
    pixman_image_t *dst = wrap(c.target), *src = wrap(c.sprite);
    const double angle = 30 * M_PI / 180;
    // Side of the square that encloses the turned sprite, with two pixels to spare: 64 * 1.366 =
    // 87.4, rounded up to 88, makes 90.
    const int box = int(std::ceil(64 * (std::cos(angle) + std::sin(angle)))) + 2;
    // Destination pixel (i, j) of the box reads the sprite at the inverse map.
    pixman_transform_t t;
    // The steps apply in this order: move the box's centre to the origin, turn back by the angle,
    // move to the sprite's centre. Box point (45, 45) thus reads sprite point (32, 32). Changing
    // the order would turn the sprite about another point.
    pixman_transform_init_translate(&t, pixman_double_to_fixed(-box / 2.0), pixman_double_to_fixed(-box / 2.0));
    pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(-angle)),
                            pixman_double_to_fixed(std::sin(-angle)));
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(32), pixman_int_to_fixed(32));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 320 - box / 2,
                                 240 - box / 2, box, box);
    state.SetItemsProcessed(state.iterations() * 64 * 64);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_pixman_rotate_bilinear);

// A (2r + 1)-pixel box in each direction with pixman's separable convolution.
void BM_pixman_box_blur(benchmark::State &state) {
    const int radius = int(state.range(0));
    Canvas c(16, 1, dim_noise);
    Bitmap *work = create_bitmap_ex(16, 640, 480);
    pixman_image_t *src = wrap(c.target), *dst = wrap(work);
    int n_values = 0;
    // The box covers the pixel itself and radius pixels on either side, so radius 4 is 9 pixels
    // wide.
    const pixman_fixed_t width = pixman_int_to_fixed(2 * radius + 1);
    // The impulse and box kernels together average the covered pixels equally. Zero subsample bits
    // means one set of weights per axis, enough because the picture is not shifted by fractions of
    // a pixel. The array is allocated for the caller, who frees it; pixman_image_set_filter takes
    // its own copy.
    pixman_fixed_t *params = pixman_filter_create_separable_convolution(
        &n_values, width, width, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, 0, 0);
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n_values);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 640, 480);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    free(params);
    // Both images go before the bitmap whose pixels dst borrows.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    destroy_bitmap(work);
}
BENCHMARK(BM_pixman_box_blur)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

#endif  // HAVE_PIXMAN

}  // namespace
