// The tool's own random numbers: a fixed-seed generator per picture, so
// every build writes the same bytes and one picture's changes never shift
// another's randomness.
#pragma once

#include <cstdint>

struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next() {   // splitmix64, truncated
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    double unit() { return next() / 4294967296.0; }                 // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};
