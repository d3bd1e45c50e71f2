// The scaled present's pixel work at desktop sizes: our scaler from the
// 16-bit frame into 32-bit display pixels, beside Allegro's stretch_blit of
// a frame already converted to 32 bits (it scales only within one depth).
// Memory bitmaps only; the copy to the X server is timed by
// bench/present_bench.sh.
#include "allegro/frame_scaler.h"
#include "render/letterbox.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Measures enlarging one 640 by 480 frame to several desktop sizes, by two routes. Both benchmarks
// take an index into the desktops table, get the picture's rectangle from engine::letterbox and
// label the result with the visible part's size, so rows with the same index can be compared.
// Plans and buffers are made before the timed loop.
struct desktop_case {
    int w, h, scale;
};
// Both DenseRange(0, 3) registrations index this table, so their upper bound has to follow its
// length.
const desktop_case desktops[] = {{1920, 1080, 0}, {1280, 1024, 0}, {1920, 1080, 2}, {3840, 2160, 0}};

std::vector<uint16_t> noise_frame() {
    std::vector<uint16_t> frame(640 * 480);
    // The product is unsigned and wraps at 32 bits; its upper half becomes the pixel. For i = 1
    // that is 0x9E37.
    for (int i = 0; i < 640 * 480; i++) frame[i] = uint16_t(i * 2654435761u >> 16);
    return frame;
}

void BM_frame_scaler(benchmark::State &state) {
    const desktop_case d = desktops[state.range(0)];
    const auto on = engine::letterbox(d.w, d.h, 640, 480, d.scale);
    const auto target = frame_scaler::visible_part(on, d.w, d.h);
    // Moves each 5-6-5 channel to the top of its 8-bit place without filling the low bits, so
    // 0xFFFF becomes 0xF8FCF8.
    const auto plan = frame_scaler::make_plan(on, target, 4, 640, [](int v) {
        return uint32_t((v >> 11 & 31) << 19 | (v >> 5 & 63) << 10 | (v & 31) << 3);
    });
    std::vector<uint16_t> frame = noise_frame();
    std::vector<const uint16_t *> rows(480);
    for (int y = 0; y < 480; y++) rows[y] = &frame[y * 640];
    // Holds the visible part alone, packed without gaps between rows. The row pointers below point
    // into this vector, so it must not be resized after they are taken.
    std::vector<uint32_t> display(size_t(target.w) * target.h);
    std::vector<unsigned char *> display_rows(target.h);
    for (int y = 0; y < target.h; y++)
        display_rows[y] = reinterpret_cast<unsigned char *>(&display[size_t(y) * target.w]);
    for (auto _ : state) {
        frame_scaler::scale(plan, rows.data(), 480, display_rows.data());
        benchmark::DoNotOptimize(display.data());
    }
    state.SetLabel(std::to_string(target.w) + "x" + std::to_string(target.h));
}
BENCHMARK(BM_frame_scaler)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_allegro_stretch_blit(benchmark::State &state) {
    static bool ready = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    if (!ready) {
        state.SkipWithError("no Allegro");
        return;
    }
    const desktop_case d = desktops[state.range(0)];
    const auto on = engine::letterbox(d.w, d.h, 640, 480, d.scale);
    const auto target = frame_scaler::visible_part(on, d.w, d.h);
    BITMAP *frame = create_bitmap_ex(32, 640, 480);
    BITMAP *display = create_bitmap_ex(32, d.w, d.h);
    // Here the destination is the whole desktop bitmap, so the rectangle keeps its offset on.x,
    // on.y.
    for (auto _ : state) stretch_blit(frame, display, 0, 0, 640, 480, on.x, on.y, on.w, on.h);
    state.SetLabel(std::to_string(target.w) + "x" + std::to_string(target.h));
    destroy_bitmap(frame);
    destroy_bitmap(display);
}
BENCHMARK(BM_allegro_stretch_blit)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
