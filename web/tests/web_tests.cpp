// The browser binding's pieces that need no browser, run under Node: the
// frame's colours for the canvas and the key numbering the page sends.
#include "web/frame.h"
#include "web/web_keys.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        failures++;
    }
}

// Each 16-bit pixel widens as the Allegro build widens it for a 24-bit
// desktop: the extremes exact, the middle truncated, alpha opaque.
void frame_colours() {
    auto table = std::make_unique<web_frame::ColourTable>();
    web_frame::fill_colour_table(table.get());
    const struct { uint16_t pixel; uint32_t rgba; const char *what; } cases[] = {
        {0x0000, 0xff000000u, "black"},
        {0xffff, 0xffffffffu, "white"},
        {0xf800, 0xff0000ffu, "red in the high bits, first in memory"},
        {0x07e0, 0xff00ff00u, "green's six bits"},
        {0x001f, 0xffff0000u, "blue in the low bits, third in memory"},
        {0x8410, 0xff838183u, "middle grey: 16*255/31 = 131, 32*255/63 = 129"},
    };
    for (const auto &c : cases) check(table->rgba[c.pixel] == c.rgba, c.what);

    // A whole frame, row pointers followed (rows need not be contiguous).
    std::vector<uint16_t> rows[2] = {{0xf800, 0x0000, 0xffff}, {0x001f, 0x07e0, 0xf800}};
    unsigned char *lines[2] = {reinterpret_cast<unsigned char *>(rows[0].data()),
                               reinterpret_cast<unsigned char *>(rows[1].data())};
    engine::Bitmap frame{3, 2, 16, lines, 0, 0, 3, 2, nullptr};
    uint32_t out[7] = {0, 0, 0, 0, 0, 0, 0x12345678u};
    web_frame::to_rgba(&frame, *table, out);
    const uint32_t want[7] = {0xff0000ffu, 0xff000000u, 0xffffffffu, 0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0x12345678u};
    for (int i = 0; i < 7; i++) check(out[i] == want[i], "frame pixel in row order, nothing past the end");
}

// settings.ini's names reach the codes the page sends for those keys.
void key_numbering() {
    const struct { const char *name; int code; } cases[] = {
        {"Up", 84}, {"Down", 85}, {"Left", 82}, {"Right", 83}, {"LeftControl", 105},
        {"RightControl", 106}, {"LeftShift", 103}, {"RightShift", 104}, {"Enter", 67},
        {"Escape", 59}, {"Space", 75}, {"Tab", 64}, {"Backspace", 63}, {"Pause", 93},
        {"A", 1}, {"z", 26}, {"0", 27}, {"9", 36}, {"F1", 47}, {"F12", 58},
        {"F13", -1}, {"Menu", -1}, {"", -1},
    };
    for (const auto &c : cases) check(engine::key_code_of(c.name, web_keys::numbering) == c.code, c.name);
}

// rand gives glibc's numbers, which the kept replays were recorded with.
void rand_as_glibc() {
    srand(1);
    const int first[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    for (int want : first) check(rand() == want, "rand after srand(1)");
    srand(0);   // glibc takes 0 for 1
    check(rand() == 1804289383, "srand(0) as srand(1)");
    srand(12345);
    int a = rand();
    srand(12345);
    check(rand() == a, "a seed repeats its numbers");
}

}  // namespace

int main() {
    frame_colours();
    key_numbering();
    rand_as_glibc();
    if (failures) return 1;
    printf("web_tests: all passed\n");
    return 0;
}
