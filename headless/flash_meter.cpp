/*
 * Counts light-dark and red flashes in a sequence of 16-bit frames and keeps the worst count for
 * each second. A table turns pixels into two values, a trace per pixel finds their reversals, and
 * recent reversals are summed into cells. Overlapping fields of cells then pair opposite changes
 * into flashes. All progress lives in the FlashMeter, so frames go to measure_frame in time order,
 * and finish_measure must close the last second before flashing_seconds is read.
 */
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

// Undoes the sRGB curve for a component from 0 to 1: 0.5 becomes about 0.214.
float linear(double c) { return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4)); }

// Working out all 65536 pixel values once spares measure_frame a pow per pixel.
std::vector<PixelMeasure> measures_of_565() {
    std::vector<PixelMeasure> out(65536);
    for (int c = 0; c < 65536; c++) {
        double r = ((c >> 11) & 31) / 31.0, g = ((c >> 5) & 63) / 63.0, b = (c & 31) / 31.0;
        float R = linear(r), G = linear(g), B = linear(b);
        // The sum test keeps black from dividing by zero. The share is taken from the encoded
        // components, the value below from the linear ones: pure red gives 320.
        bool saturated = r + g + b > 0 && r / (r + g + b) >= 0.8;
        out[c].luminance = 0.2126f * R + 0.7152f * G + 0.0722f * B;
        out[c].red = saturated ? std::max(0.0f, (R - G - B) * 320) : 0;
    }
    return out;
}

// A luminance change counts when its darker end is below 0.8, so 0.85 to 1.0 is ignored despite
// its size.
const float general_step = 0.1f, general_dark = 0.8f;
// Slightly over 20, so that the >= tests in follow reject a change of exactly 20. The limit
// exceeds any red value, which switches the darkness test off.
const float red_step = 20.0001f, no_dark_limit = 1e9f;

// Follows one pixel's value; the direction of this frame's change, or 0.
int follow(ChangeTrace &p, float v, float step, float dark, float t) {
    int change = 0;
    // Until the first change either direction may come, so both extremes are kept and a slow drift
    // adds up to a step.
    if (p.dir == 0) {
        p.lo = std::min(p.lo, v);
        p.hi = std::max(p.hi, v);
        if (v - p.lo >= step && p.lo < dark) change = 1;
        else if (p.hi - v >= step && v < dark) change = -1;
    } else if (p.dir > 0) {
        // ref is the peak since the last change, and going further the same way only moves it.
        // After a rise to 0.7, a fall to 0.65 is nothing, one to 0.55 is a change.
        p.ref = std::max(p.ref, v);
        if (p.ref - v >= step && v < dark) change = -1;
    } else {
        p.ref = std::min(p.ref, v);
        if (v - p.ref >= step && p.ref < dark) change = 1;
    }
    if (!change) return 0;
    p.dir = int8_t(change);
    p.ref = v;
    p.last_change = t;
    return change;
}

// A field changing `dir` now: a flash when it completes a pair begun less
// than a second before. Pairs do not overlap: six changes are three flashes.
void field_change(ChangeTrace &f, int dir, float t) {
    // A field stays over the area for several frames while its pixels remain concurrent; ignoring
    // the repeated direction counts that once.
    if (f.dir == dir) return;
    // Up at 0.0 s, down at 0.2, up at 0.4, down at 0.6: the second and fourth complete flashes,
    // the third opens a new pair.
    int flash = f.dir != 0 && !f.paired && t - f.last_change < 1.0f;
    f.paired = int8_t(flash);
    f.dir = int8_t(dir);
    f.last_change = t;
    if (flash && f.flashes < 255) f.flashes++;
}

// Summed-area table of a cells_w x cells_h grid.
void sum_cells(const std::vector<int> &cells, int cw, int ch, std::vector<int> *sums) {
    // The extra row and column of zeros let field_sum read fields at the top and left edges
    // without special cases.
    sums->assign(size_t(cw + 1) * (ch + 1), 0);
    for (int y = 0; y < ch; y++)
        for (int x = 0; x < cw; x++)
            (*sums)[size_t(y + 1) * (cw + 1) + x + 1] = cells[size_t(y) * cw + x] + (*sums)[size_t(y) * (cw + 1) + x + 1] +
                                                        (*sums)[size_t(y + 1) * (cw + 1) + x] - (*sums)[size_t(y) * (cw + 1) + x];
}

// Four reads whatever the field's size; the top left corner is added back because both strips
// subtracted it.
int field_sum(const std::vector<int> &sums, int cw, int x, int y, int fw, int fh) {
    return sums[size_t(y + fh) * (cw + 1) + x + fw] - sums[size_t(y) * (cw + 1) + x + fw] -
           sums[size_t(y + fh) * (cw + 1) + x] + sums[size_t(y) * (cw + 1) + x];
}

// The fields of one measure after a frame: each changes with the pixels
// that changed up, or down, within the concurrent time.
void follow_fields(FlashMeter *m, const std::vector<int> &up, const std::vector<int> &down,
                   std::vector<ChangeTrace> &fields, float t, int *most) {
    static thread_local std::vector<int> up_sums, down_sums;
    sum_cells(up, m->cells_w, m->cells_h, &up_sums);
    sum_cells(down, m->cells_w, m->cells_h, &down_sums);
    // In a frame smaller than a field, the field shrinks to fit, but flash_area_pixels stays the
    // same.
    const int fw = std::min(field_cells_w, m->cells_w), fh = std::min(field_cells_h, m->cells_h);
    const int across = m->cells_w - fw + 1;
    for (int y = 0; y + fh <= m->cells_h; y++)
        for (int x = 0; x < across; x++) {
            int u = field_sum(up_sums, m->cells_w, x, y, fw, fh), d = field_sum(down_sums, m->cells_w, x, y, fw, fh);
            *most = std::max(*most, std::max(u, d));
            ChangeTrace &f = fields[size_t(y) * across + x];
            if (u >= flash_area_pixels) field_change(f, 1, t);
            if (d >= flash_area_pixels) field_change(f, -1, t);
        }
}

// Takes the worst single field, not a total. Only the counts are cleared, so a pair that straddles
// two seconds counts in the one where it ends.
int most_flashes(std::vector<ChangeTrace> &fields) {
    int most = 0;
    for (ChangeTrace &f : fields) {
        most = std::max(most, int(f.flashes));
        f.flashes = 0;
    }
    return most;
}

void close_second(FlashMeter *m) {
    if (m->second < 0) return;
    m->current.general = most_flashes(m->general_fields);
    m->current.red = most_flashes(m->red_fields);
    // Seconds without a frame keep a default entry, so the index remains the second's number.
    if (m->seconds.size() <= size_t(m->second)) m->seconds.resize(m->second + 1);
    m->seconds[m->second] = m->current;
    m->current = FlashSecond();
}

void start(FlashMeter *m, const engine::Bitmap *frame, const std::vector<PixelMeasure> &measures) {
    const size_t n = size_t(frame->w) * frame->h;
    m->w = frame->w, m->h = frame->h;
    m->cells_w = frame->w / flash_cell, m->cells_h = frame->h / flash_cell;
    m->general.assign(n, ChangeTrace());
    m->red.assign(n, ChangeTrace());
    // One trace per field position; this must agree with the indexing by `across` in
    // follow_fields.
    const size_t fields = size_t(m->cells_w - std::min(field_cells_w, m->cells_w) + 1) *
                          (m->cells_h - std::min(field_cells_h, m->cells_h) + 1);
    m->general_fields.assign(fields, ChangeTrace());
    m->red_fields.assign(fields, ChangeTrace());
    for (int y = 0; y < frame->h; y++) {
        const uint16_t *row = reinterpret_cast<const uint16_t *>(frame->line[y]);
        for (int x = 0; x < frame->w; x++) {
            const PixelMeasure &pm = measures[row[x]];
            ChangeTrace &g = m->general[size_t(y) * frame->w + x], &r = m->red[size_t(y) * frame->w + x];
            g.lo = g.hi = pm.luminance;
            r.lo = r.hi = pm.red;
        }
    }
}

}  // namespace

void measure_frame(FlashMeter *m, const engine::Bitmap *frame, double seconds) {
    static const std::vector<PixelMeasure> measures = measures_of_565();
    if (!frame || frame->depth != 16) fatal_error("The flash meter reads 16-bit frames only");
    // Never goes back: a frame with an earlier time counts in the second already open.
    int second = std::max(m->second, int(std::floor(seconds)));
    if (m->general.size() != size_t(frame->w) * frame->h) {
        start(m, frame, measures);   // every pixel starts where it is
        m->second = second;
        return;
    }
    if (second != m->second) {
        close_second(m);
        m->second = second;
    }
    if (m->kept_second == second && m->kept_changes.empty()) m->kept_changes.assign(m->general.size(), 0);
    const float t = float(seconds);
    const size_t cells = size_t(m->cells_w) * m->cells_h;
    std::vector<int> general_up(cells), general_down(cells), red_up(cells), red_down(cells);
    for (int y = 0; y < m->cells_h * flash_cell; y++) {
        const uint16_t *row = reinterpret_cast<const uint16_t *>(frame->line[y]);
        for (int x = 0; x < m->cells_w * flash_cell; x++) {
            const size_t i = size_t(y) * frame->w + x, cell = size_t(y / flash_cell) * m->cells_w + x / flash_cell;
            const PixelMeasure &pm = measures[row[x]];
            ChangeTrace &g = m->general[i], &r = m->red[i];
            // follow stands first in the condition because it must update the trace on every
            // frame, not just in the kept second.
            if (follow(g, pm.luminance, general_step, general_dark, t) && m->kept_second == second &&
                m->kept_changes[i] < 255)
                m->kept_changes[i]++;
            follow(r, pm.red, red_step, no_dark_limit, t);
            // A pixel goes on counting for a while after its change, so parts of the picture that
            // change a few frames apart still add up.
            if (g.dir && t - g.last_change < concurrent_seconds) (g.dir > 0 ? general_up : general_down)[cell]++;
            if (r.dir && t - r.last_change < concurrent_seconds) (r.dir > 0 ? red_up : red_down)[cell]++;
        }
    }
    int most = 0;
    follow_fields(m, general_up, general_down, m->general_fields, t, &most);
    follow_fields(m, red_up, red_down, m->red_fields, t, &most);
    m->current.area = std::max(m->current.area, double(most) / (field_cells_w * field_cells_h * flash_cell * flash_cell));
}

void finish_measure(FlashMeter *m) {
    close_second(m);
    // With no second open, another call does nothing.
    m->second = -1;
}

int flashing_seconds(const FlashMeter &m) {
    int n = 0;
    for (const FlashSecond &s : m.seconds) n += s.general > 0 || s.red > 0;
    return n;
}

}  // namespace headless
