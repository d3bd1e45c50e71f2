// The box blur of the transitions from a summed-area table, and the flash,
// written once over the pixel layouts of render/pixel.h: the template
// definitions behind render/soft.h, for the files that instantiate them.
#pragma once

#include "render/soft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace soft {

namespace blur_rows {

// The table is summed in wrapping unsigned arithmetic: a box is a difference
// of four entries, which comes out exact even where a huge picture's totals
// wrap around.
template <class L>
void sum_pixels(Bitmap *bmp, uint32_t *sums) {
    const int w = bmp->w;
    for (int y = 0; y < bmp->h; y++) {
        const unsigned char *row = bmp->line[y];
        uint32_t *out = sums + size_t(y) * w * 3;
        const uint32_t *above = y > 0 ? out - size_t(w) * 3 : nullptr;
        uint32_t r = 0, g = 0, b = 0;   // running sums along the row
        for (int x = 0; x < w; x++) {
            const uint32_t c = L::read(row, x);
            r += L::red(c);
            g += L::green(c);
            b += L::blue(c);
            out[x * 3] = r + (above ? above[x * 3] : 0);
            out[x * 3 + 1] = g + (above ? above[x * 3 + 1] : 0);
            out[x * 3 + 2] = b + (above ? above[x * 3 + 2] : 0);
        }
    }
}

// One row of box_blur. `column_sums` holds, for the columns -f-1 .. w+f-1,
// the sums of the box's rows in that column and all columns left of it
// (0 before the picture, the last column's value after it), so the box of
// column x is entry x + 2f + 1 minus entry x: no edge tests in the loop.
template <class L>
void blur_row(const uint32_t *column_sums, int w, int f, double k, unsigned char *out) {
    const uint32_t *right = column_sums + size_t(2 * f + 1) * 3, *left = column_sums;
    for (int x = 0; x < w; x++) {
        // Half a unit keeps the truncation exact where the average is whole.
        const int r = int((double(int32_t(right[x * 3] - left[x * 3])) + 0.5) * k);
        const int g = int((double(int32_t(right[x * 3 + 1] - left[x * 3 + 1])) + 0.5) * k);
        const int b = int((double(int32_t(right[x * 3 + 2] - left[x * 3 + 2])) + 0.5) * k);
        L::write(out, x, L::pack(r, g, b));
    }
}

template <class L>
void blur(const SummedAreaTable *table, Bitmap *target, int f, int g, double k) {
    const int w = table->w, h = table->h;
    const uint32_t *sums = reinterpret_cast<const uint32_t *>(table->sums);
    std::vector<uint32_t> padded(size_t(w + 2 * f + 1) * 3, 0);
    uint32_t *inside = padded.data() + size_t(f + 1) * 3;   // column 0
    for (int y = 0; y < h; y++) {
        const int top = y - g - 1, bottom = std::min(y + g, h - 1);
        const uint32_t *b_row = sums + size_t(bottom) * w * 3;
        const uint32_t *t_row = top >= 0 ? sums + size_t(top) * w * 3 : nullptr;
        if (t_row) {
            for (int i = 0; i < w * 3; i++) inside[i] = b_row[i] - t_row[i];
        } else {
            for (int i = 0; i < w * 3; i++) inside[i] = b_row[i];
        }
        const uint32_t last[3] = {inside[(w - 1) * 3], inside[(w - 1) * 3 + 1], inside[(w - 1) * 3 + 2]};
        for (int x = w; x < w + f; x++)
            for (int c = 0; c < 3; c++) inside[x * 3 + c] = last[c];
        blur_row<L>(padded.data(), w, f, k, target->line[y]);
    }
}

template <class L>
void add_everywhere(Bitmap *bmp, int ar, int ag, int ab) {
    for (int y = 0; y < bmp->h; y++) {
        unsigned char *row = bmp->line[y];
        for (int x = 0; x < bmp->w; x++) {
            const uint32_t d = L::read(row, x);
            L::write(row, x, L::pack(std::min(L::red(d) + ar, L::r_max),
                                     std::min(L::green(d) + ag, L::g_max),
                                     std::min(L::blue(d) + ab, L::b_max)));
        }
    }
}

// An amount on the 0..255 scale in a channel of `max`, kept inside the
// channel so that it cannot spill into its neighbour.
inline int scaled_amount(int amount, int max) { return std::clamp(amount, 0, 255) * max / 255; }

}  // namespace blur_rows

template <class Layouts>
void fill_summed_area_table(Bitmap *bmp, SummedAreaTable *table) {
    const bool same_size = bmp && table->w == bmp->w && table->h == bmp->h;
    int *kept = same_size ? table->sums : nullptr;
    if (!same_size) delete[] table->sums;
    *table = {0, 0, nullptr};
    if (!bmp || bmp->w <= 0 || bmp->h <= 0) return;
    table->w = bmp->w;
    table->h = bmp->h;
    Layouts::with(bmp->depth, [&](auto layout) {
        table->sums = kept ? kept : new int[size_t(table->w) * table->h * 3];
        kept = nullptr;
        blur_rows::sum_pixels<decltype(layout)>(bmp, reinterpret_cast<uint32_t *>(table->sums));
    });
    delete[] kept;   // a depth without a layout: no sums
}

template <class Layouts>
SummedAreaTable make_summed_area_table(Bitmap *bmp) {
    SummedAreaTable table = {0, 0, nullptr};
    fill_summed_area_table<Layouts>(bmp, &table);
    return table;
}

template <class Layouts>
void box_blur(const SummedAreaTable *table, Bitmap *target, int rx, int ry) {
    if (!table || !table->sums || !target || !target->line) return;
    if (target->w < table->w || target->h < table->h) return;
    // The divisor is always the full box, however much of it lies outside.
    const int64_t f = std::llabs(int64_t(rx)), g = std::llabs(int64_t(ry));
    const double k = 1.0 / (double(2 * f + 1) * double(2 * g + 1));
    // A box reaching past both edges reads whole rows or columns however
    // much wider it is.
    const int fw = int(std::min<int64_t>(f, table->w - 1));
    const int gh = int(std::min<int64_t>(g, table->h - 1));
    Layouts::with(target->depth, [&](auto layout) {
        blur_rows::blur<decltype(layout)>(table, target, fw, gh, k);
    });
}

template <class Layouts>
void flash_screen(Bitmap *bmp, int r, int g, int b) {
    if (!bmp || !bmp->line) return;
    Layouts::with(bmp->depth, [&](auto layout) {
        using L = decltype(layout);
        using blur_rows::scaled_amount;
        const int ar = scaled_amount(r, L::r_max), ag = scaled_amount(g, L::g_max);
        const int ab = scaled_amount(b, L::b_max);
        blur_rows::add_everywhere<L>(bmp, ar, ag, ab);
    });
}

}  // namespace soft
