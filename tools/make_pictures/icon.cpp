// The desktop icon made from the ship's picture: box-filtered so that the
// small sizes keep the shape, with the mask colour as transparency.
#include "tools/make_pictures/icon.h"

#include <algorithm>
#include <cmath>

std::vector<uint8_t> make_icon(const Image &sprite, int size) {
    std::vector<uint8_t> out(size_t(size) * size * 4, 0);
    if (sprite.w <= 0 || sprite.h <= 0 || size <= 0) return out;
    // A margin of 1/16 on each side, as icon themes leave.
    double fit = size * 14.0 / 16.0;
    double scale = std::min(fit / sprite.w, fit / sprite.h);
    double w = sprite.w * scale, h = sprite.h * scale;
    double left = (size - w) / 2, top = (size - h) / 2;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // The output pixel's square in sprite coordinates.
            double sx0 = (x - left) / scale, sx1 = (x + 1 - left) / scale;
            double sy0 = (y - top) / scale, sy1 = (y + 1 - top) / scale;
            double sum[3] = {0, 0, 0}, cover = 0, area = (sx1 - sx0) * (sy1 - sy0);
            for (int py = std::max(0, int(std::floor(sy0))); py < std::min(sprite.h, int(std::ceil(sy1))); py++) {
                double oy = std::min(sy1, py + 1.0) - std::max(sy0, double(py));
                for (int px = std::max(0, int(std::floor(sx0))); px < std::min(sprite.w, int(std::ceil(sx1))); px++) {
                    if (sprite.get(px, py) == mask_colour) continue;
                    double o = oy * (std::min(sx1, px + 1.0) - std::max(sx0, double(px)));
                    const uint8_t *p = sprite.at(px, py);
                    for (int c = 0; c < 3; c++) sum[c] += p[c] * o;
                    cover += o;
                }
            }
            if (cover <= 0) continue;
            uint8_t *d = &out[(size_t(y) * size + x) * 4];
            for (int c = 0; c < 3; c++) d[c] = uint8_t(std::lround(sum[c] / cover));
            d[3] = uint8_t(std::lround(std::min(1.0, cover / area) * 255));
        }
    }
    return out;
}
