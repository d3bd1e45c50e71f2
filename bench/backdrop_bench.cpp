// Level-start backdrops: the nebula painter (blob spawning, one particle
// pass, the additive blend, the conversion) and the level 4 plasma.
#include "core/resources.h"
#include "core/world.h"
#include "effects/backdrop.h"
#include "effects/particles.h"
#include "render/engine.h"
#include "tests/particle_fixture.h"

#include <benchmark/benchmark.h>

namespace {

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

}  // namespace
