// Level-start backdrops: the nebula painter (clearing, laying out the blobs,
// the additive blend, the conversion), at once and a slice a turn as a level
// start paints it, and the level 4 plasma.
#include "core/resources.h"
#include "core/world.h"
#include "effects/backdrop.h"
#include "effects/particles.h"
#include "render/engine.h"
#include "tests/particle_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using benchmark_clock = std::chrono::steady_clock;

void set_up_display() {
    if (!back_buffer) open_display(640, 480);
    if (!bmp_particle[0]) bmp_particle[0] = particle_fixture::make_soft_disc(45, back_buffer->depth);
}

void paint_nebula(benchmark::State &state) {
    set_up_display();
    int level = int(state.range(0));
    for (auto _ : state) {
        Bitmap *nebula = paint_nebula_backdrop(level);
        benchmark::DoNotOptimize(nebula);
        destroy_bitmap(nebula);
    }
    state.counters["blobs"] = nebula_blob_count(screen_width * 8, screen_height, level);
}
BENCHMARK(paint_nebula)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A level start's turns: the slowest slice is what one turn of its wait
// carries (its target: well under the 50 ms a frame may take). `begin`,
// `slice` (true while more is left) and `finish` (the picture) paint one
// backdrop; the slowest of them and how many turns it took go to the counters.
template <typename Begin, typename Slice, typename Finish>
void time_turns(benchmark::State &state, Begin begin, Slice slice, Finish finish) {
    double slowest = 0, slices = 0;
    auto timed = [&](auto work) {
        auto at = benchmark_clock::now();
        auto result = work();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(benchmark_clock::now() - at).count());
        return result;
    };
    for (auto _ : state) {
        timed([&] { begin(); return 0; });
        int n = 1;
        while (timed(slice)) n++;
        Bitmap *picture = timed(finish);
        benchmark::DoNotOptimize(picture);
        destroy_bitmap(picture);
        slices = n + 1;
    }
    state.counters["slices"] = slices;
    state.counters["slowest_slice_ms"] = slowest;
}

void paint_nebula_in_slices(benchmark::State &state) {
    set_up_display();
    int level = int(state.range(0));
    time_turns(state, [&] { begin_nebula_painting(level); }, [] { return paint_nebula_slice(nebula_blobs_a_turn); },
               [] { return finish_nebula_painting(); });
}
BENCHMARK(paint_nebula_in_slices)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void no_blend(Bitmap *, Bitmap *, int, int, int, int, int, int, int, int) {}

// The particle system's share of the painter: spawning the blobs and one
// pass over them, with the blend left out.
void nebula_blobs_without_blend(benchmark::State &state) {
    set_up_display();
    Bitmap *target = create_bitmap_ex(32, 5120, 480);
    for (auto _ : state) {
        for (int i = 0; i < 40000; i++) {
            double x = 5120 * frand(), y = 480 * frand();
            spawn_particle(x, y, 0, 0, 0, 0, 200, 100, 50, 24, 10, 200, 100, 50, 24, 10, 0,
                           bmp_particle[0]);
        }
        draw_particles(target, 0, 0, 0, 0, no_blend);
        state.PauseTiming();
        remove_particles_of(bmp_particle[0]);
        state.ResumeTiming();
    }
    destroy_bitmap(target);
}
BENCHMARK(nebula_blobs_without_blend)->Unit(benchmark::kMillisecond);

void plasma(benchmark::State &state) {
    set_up_display();
    for (auto _ : state) {
        Bitmap *b = plasma_backdrop(2048, 512);
        benchmark::DoNotOptimize(b);
        destroy_bitmap(b);
    }
}
BENCHMARK(plasma)->Unit(benchmark::kMillisecond);

// Level 4's start: the slowest of its turns (beginning fills the fractal).
void plasma_in_slices(benchmark::State &state) {
    set_up_display();
    time_turns(state, [] { begin_plasma_painting(2048, 512); }, [] { return paint_plasma_slice(plasma_rows_a_turn); },
               [] { return finish_plasma_painting(); });
}
BENCHMARK(plasma_in_slices)->Unit(benchmark::kMillisecond);

}  // namespace
