// Allegro 4's own routes to the same pictures, timed beside ours: a
// stretch_blit into a temporary followed by draw_trans_sprite with the add
// blender, and the nearest-only rotate_scaled_sprite. Memory bitmaps only;
// no display is opened.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Times two Allegro drawing paths on pictures computed pixel by pixel. Each benchmark asks
// allegro_ready first and stops with an error if the library did not start. The picture function
// then builds the bitmaps from a colour function before the timed loop, and they are destroyed
// after it, so neither step is measured.
bool allegro_ready() {
    static bool ready = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    return ready;
}

BITMAP *picture(int depth, int w, int h, int (*colour)(int depth, int x, int y)) {
    set_color_depth(depth);
    BITMAP *b = create_bitmap_ex(depth, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) putpixel(b, x, y, colour(depth, x, y));
    return b;
}

int soft_dot(int depth, int x, int y) {
    // The centre of a 32 by 32 picture lies between pixels, at 15.5. Pixel (15, 15) has d = 0.044
    // and gets 232; a corner has d = 1.37 and gets 0.
    const double d = std::hypot(x - 15.5, y - 15.5) / 16;
    const int v = d >= 1 ? 0 : int(255 * (1 - d) * (1 - d));
    return makecol_depth(depth, v, v, v);
}

int dim_noise(int depth, int x, int y) {
    return makecol_depth(depth, (x * 7 + y * 3) & 127, (x * 5 ^ y) & 127, (x + y * 11) & 127);
}

int disc(int depth, int x, int y) {
    // Inside the radius x and y stay between 2 and 61, so no channel leaves 0 to 255: red peaks at
    // 60 + 61 * 3 = 243.
    if (std::hypot(x - 31.5, y - 31.5) > 30) return makecol_depth(depth, 255, 0, 255);   // the mask colour
    return makecol_depth(depth, 60 + x * 3, 40 + y * 3, 200 - x - y);
}

void BM_allegro_stretch_then_add(benchmark::State &state) {
    if (!allegro_ready()) {
        state.SkipWithError("install_allegro failed");
        return;
    }
    const int depth = int(state.range(0)), size = int(state.range(1));
    BITMAP *target = picture(depth, 640, 480, dim_noise);
    BITMAP *sprite = picture(depth, 32, 32, soft_dot);
    BITMAP *temp = create_bitmap_ex(depth, size, size);
    // The blender is global state in Allegro, so setting it once before the loop serves each
    // draw_trans_sprite call.
    set_add_blender(200, 150, 100, 64);
    int64_t i = 0;
    for (auto _ : state) {
        // The remainder keeps the whole square inside the target: for size 128, x is at most 511
        // and y at most 351.
        const int x = int((i * 37) % (640 - size)), y = int((i * 53) % (480 - size));
        stretch_blit(sprite, temp, 0, 0, 32, 32, 0, 0, size, size);
        draw_trans_sprite(target, temp, x, y);
        i++;
    }
    state.SetItemsProcessed(state.iterations() * size * size);
    destroy_bitmap(temp);
    destroy_bitmap(sprite);
    destroy_bitmap(target);
}
BENCHMARK(BM_allegro_stretch_then_add)
    ->Args({16, 4})->Args({16, 16})->Args({16, 45})->Args({16, 128})
    ->Args({32, 4})->Args({32, 16})->Args({32, 45})->Args({32, 128});

void BM_allegro_rotate_scaled_sprite(benchmark::State &state) {
    if (!allegro_ready()) {
        state.SkipWithError("install_allegro failed");
        return;
    }
    BITMAP *target = picture(16, 640, 480, dim_noise);
    BITMAP *sprite = picture(16, 64, 64, disc);
    // Allegro counts 256 angle units to a full turn, so 30 degrees is 21.33. The corner (288, 208)
    // centres the 64-pixel sprite on (320, 240).
    for (auto _ : state)
        rotate_scaled_sprite(target, sprite, 288, 208, ftofix(30 * 256.0 / 360), itofix(1));
    state.SetItemsProcessed(state.iterations() * 64 * 64);
    destroy_bitmap(sprite);
    destroy_bitmap(target);
}
BENCHMARK(BM_allegro_rotate_scaled_sprite);

}  // namespace
