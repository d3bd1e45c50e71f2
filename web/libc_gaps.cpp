// Where emscripten's C library (musl) falls short of the glibc the game is
// built with on Linux: getrandom, which it declares but does not define (the
// careful writer's temporary names), and rand, whose numbers differ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/random.h>
#include <unistd.h>

// Over getentropy, which emscripten fills from crypto.getRandomValues.
extern "C" ssize_t getrandom(void *buffer, size_t length, unsigned) {
    // getentropy gives at most 256 bytes a call.
    unsigned char *out = static_cast<unsigned char *>(buffer);
    for (size_t done = 0; done < length;) {
        const size_t n = length - done < 256 ? length - done : 256;
        if (getentropy(out + done, n) != 0) return -1;
        done += n;
    }
    return ssize_t(length);
}

// The C library's rand as glibc makes it (its default additive feedback
// generator), in place of musl's: the game draws from rand, and a replay
// recorded by a Linux build must meet the same numbers here.
namespace {

struct GlibcRand {
    int32_t r[34];
    unsigned at = 0;   // the index of the next value, modulo 34
    bool seeded = false;
};
GlibcRand glibc_rand;

}  // namespace

extern "C" void srand(unsigned seed) {
    GlibcRand &g = glibc_rand;
    g.r[0] = int32_t(seed ? seed : 1);
    for (int i = 1; i < 31; i++) {
        // 16807 * r[i-1] % 2147483647 without overflow (Schrage's method).
        const int32_t hi = g.r[i - 1] / 127773, lo = g.r[i - 1] % 127773;
        int32_t word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        g.r[i] = word;
    }
    for (int i = 31; i < 34; i++) g.r[i] = g.r[i - 31];
    g.at = 0;
    g.seeded = true;
    for (int i = 0; i < 310; i++) rand();
}

extern "C" int rand() {
    GlibcRand &g = glibc_rand;
    if (!g.seeded) srand(1);
    const unsigned i = g.at;
    const uint32_t value = uint32_t(g.r[(i + 3) % 34]) + uint32_t(g.r[(i + 31) % 34]);
    g.r[i] = int32_t(value);
    g.at = (i + 1) % 34;
    return int(value >> 1);
}
