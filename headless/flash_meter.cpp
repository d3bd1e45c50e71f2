#include "headless/flash_meter.h"

#include "render/engine.h"

#include <algorithm>
#include <cmath>

namespace headless {

namespace {

// A 16-bit 5-6-5 pixel's relative luminance and red-flash value.
struct PixelMeasure {
    float luminance, red;
};

float linear(double c) { return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4)); }

std::vector<PixelMeasure> measures_of_565() {
    std::vector<PixelMeasure> out(65536);
    for (int c = 0; c < 65536; c++) {
        double r = ((c >> 11) & 31) / 31.0, g = ((c >> 5) & 63) / 63.0, b = (c & 31) / 31.0;
        float R = linear(r), G = linear(g), B = linear(b);
        // Saturated red: red is at least 80 % of the sum; otherwise no red value.
        bool saturated = r + g + b > 0 && r / (r + g + b) >= 0.8;
        out[c].luminance = 0.2126f * R + 0.7152f * G + 0.0722f * B;
        out[c].red = saturated ? std::max(0.0f, (R - G - B) * 320) : 0;
    }
    return out;
}

const float general_step = 0.1f, general_dark = 0.8f;
const float red_step = 20.0001f, no_dark_limit = 1e9f;

// Follows one pixel's value; 1 when this frame's change completes a pair
// begun less than a second before. Pairs do not overlap: six changes are
// three flashes.
int follow(PixelTrace &p, float v, float step, float dark, float t) {
    int change = 0;
    if (p.dir == 0) {
        p.lo = std::min(p.lo, v);
        p.hi = std::max(p.hi, v);
        if (v - p.lo >= step && p.lo < dark) change = 1;
        else if (p.hi - v >= step && v < dark) change = -1;
    } else if (p.dir > 0) {
        p.ref = std::max(p.ref, v);
        if (p.ref - v >= step && v < dark) change = -1;
    } else {
        p.ref = std::min(p.ref, v);
        if (v - p.ref >= step && p.ref < dark) change = 1;
    }
    if (!change) return 0;
    int flash = p.dir != 0 && !p.paired && t - p.last_change < 1.0f;
    p.paired = int8_t(flash);
    p.dir = int8_t(change);
    p.ref = v;
    p.last_change = t;
    return flash;
}

// The most pixels of `counts` at `at_least` or more inside any 10 degree
// field, by a summed-area table.
int most_in_a_field(const std::vector<uint8_t> &counts, int w, int h, int at_least) {
    std::vector<int> sums(size_t(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            sums[size_t(y + 1) * (w + 1) + x + 1] = (counts[size_t(y) * w + x] >= at_least) +
                                                    sums[size_t(y) * (w + 1) + x + 1] +
                                                    sums[size_t(y + 1) * (w + 1) + x] - sums[size_t(y) * (w + 1) + x];
    const int fw = std::min(field_width, w), fh = std::min(field_height, h);
    int most = 0;
    for (int y = 0; y + fh <= h; y++)
        for (int x = 0; x + fw <= w; x++) {
            int n = sums[size_t(y + fh) * (w + 1) + x + fw] - sums[size_t(y) * (w + 1) + x + fw] -
                    sums[size_t(y + fh) * (w + 1) + x] + sums[size_t(y) * (w + 1) + x];
            most = std::max(most, n);
        }
    return most;
}

// The most flashes that a quarter of some field took part in.
int flashes_over_area(const std::vector<uint8_t> &counts, int w, int h) {
    int f = 0;
    while (f < 255 && most_in_a_field(counts, w, h, f + 1) >= flash_area_pixels) f++;
    return f;
}

void close_second(FlashMeter *m) {
    if (m->second < 0) return;
    FlashSecond s;
    s.general = flashes_over_area(m->general_flashes, m->w, m->h);
    s.red = flashes_over_area(m->red_flashes, m->w, m->h);
    std::vector<uint8_t> either(m->general_flashes.size());
    for (size_t i = 0; i < either.size(); i++) either[i] = m->general_flashes[i] || m->red_flashes[i];
    s.area = double(most_in_a_field(either, m->w, m->h, 1)) /
             (std::min(field_width, m->w) * std::min(field_height, m->h));
    if (m->second == m->kept_second) m->kept_flashes = m->general_flashes;
    if (m->seconds.size() <= size_t(m->second)) m->seconds.resize(m->second + 1);
    m->seconds[m->second] = s;
    std::fill(m->general_flashes.begin(), m->general_flashes.end(), 0);
    std::fill(m->red_flashes.begin(), m->red_flashes.end(), 0);
}

}  // namespace

void measure_frame(FlashMeter *m, const engine::Bitmap *frame, double seconds) {
    static const std::vector<PixelMeasure> measures = measures_of_565();
    if (!frame || frame->depth != 16) fatal_error("The flash meter reads 16-bit frames only");
    const size_t n = size_t(frame->w) * frame->h;
    int second = std::max(m->second, int(std::floor(seconds)));
    if (m->general.size() != n) {
        // The first frame: every pixel starts where it is.
        m->w = frame->w, m->h = frame->h;
        m->general.assign(n, PixelTrace());
        m->red.assign(n, PixelTrace());
        m->general_flashes.assign(n, 0);
        m->red_flashes.assign(n, 0);
        for (int y = 0; y < frame->h; y++) {
            const uint16_t *row = reinterpret_cast<const uint16_t *>(frame->line[y]);
            for (int x = 0; x < frame->w; x++) {
                const PixelMeasure &pm = measures[row[x]];
                PixelTrace &g = m->general[size_t(y) * frame->w + x], &r = m->red[size_t(y) * frame->w + x];
                g.lo = g.hi = pm.luminance;
                r.lo = r.hi = pm.red;
            }
        }
        m->second = second;
        return;
    }
    if (second != m->second) {
        close_second(m);
        m->second = second;
    }
    const float t = float(seconds);
    for (int y = 0; y < frame->h; y++) {
        const uint16_t *row = reinterpret_cast<const uint16_t *>(frame->line[y]);
        for (int x = 0; x < frame->w; x++) {
            const size_t i = size_t(y) * frame->w + x;
            const PixelMeasure &pm = measures[row[x]];
            if (follow(m->general[i], pm.luminance, general_step, general_dark, t) && m->general_flashes[i] < 255)
                m->general_flashes[i]++;
            if (follow(m->red[i], pm.red, red_step, no_dark_limit, t) && m->red_flashes[i] < 255)
                m->red_flashes[i]++;
        }
    }
}

void finish_measure(FlashMeter *m) {
    close_second(m);
    m->second = -1;
}

int flashing_seconds(const FlashMeter &m) {
    int n = 0;
    for (const FlashSecond &s : m.seconds) n += s.general > 0 || s.red > 0;
    return n;
}

}  // namespace headless
