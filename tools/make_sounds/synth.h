// Building blocks of the sound effects: a private noise generator, band-
// limited oscillators, a state-variable filter, envelopes and the finishing
// pass that every one-shot sound gets.
#pragma once

#include <cstdint>
#include <vector>

constexpr int sample_rate = 22050;
using Wave = std::vector<float>;

int samples_for(double seconds);

// xorshift32 with a fixed seed per sound: the same noise on every build.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 1) {}
    float white();   // uniform in [-1, 1)
};

// Oscillators are read at a phase counted in cycles and stop adding
// harmonics below the Nyquist limit, so sweeps do not alias.
enum wave_shape { shape_sine, shape_saw, shape_square, shape_triangle };
float oscillator(wave_shape shape, double phase, double freq);

// Running phase of a swept oscillator: advance by freq each sample.
struct Phase {
    double cycles = 0.0;
    double step(double freq) {
        double now = cycles;
        cycles += freq / sample_rate;
        return now;
    }
};

// Topology-preserving state-variable filter: stable for any cutoff change
// from sample to sample, which the sweeps need.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void run(float in, double cutoff, double q);
};

// Exponential glide from a to b as t goes 0..1.
double glide(double a, double b, double t);
// Attack ramp of `attack` seconds, then decay with time constant `tau`.
float attack_decay(double t, double attack, double tau);

// The finishing pass of a one-shot: remove DC, fade the edges (ms) so that
// start and stop do not click, and scale the peak to `peak_db` dBFS.
void finish_one_shot(Wave &w, double fade_in_ms, double fade_out_ms, double peak_db);
void normalise_peak(Wave &w, double peak_db);
