#include "tests/shell/damaged_data_test_checks.h"

#include "game/wave_script.h"
#include "headless/bitmap.h"
#include "headless/headless.h"
#include "render/font.h"
#include "user/best_scores.h"
#include "user/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

const char *check_wave_script(const uint8_t *data, size_t size) {
    int count = decode_wave_script(data, long(size));
    // One slot of the table is kept for the sentinel, so the count must be proved before
    // wave_table[count] is read.
    if (count < 0 || count > max_wave_entries - 1) return "record count out of the table";
    if (wave_table[count].time != 10000000000.0) return "no sentinel after the records";
    if (wave_text_count < 0 || wave_text_count > max_wave_texts) return "text count out of the table";
    // Starting from 0 also rules out a negative first time. Equal times are allowed.
    double previous = 0;
    for (int i = 0; i < count; i++) {
        const WaveEntry &e = wave_table[i];
        if (e.time < previous) return "times go backwards";
        if (e.kind < 0 || e.kind > 255 || e.y < 0 || e.y > 12.75) return "kind or y out of a byte";
        previous = e.time;
        // For kind 103 the parameter is an index into wave_texts, so with no texts any such record
        // is an error. Other kinds hold a byte or -1.
        if (e.kind == 103 && (e.param < 0 || e.param >= wave_text_count)) return "bad text index";
        if (e.kind != 103 && (e.param < -1 || e.param > 255)) return "parameter out of a byte";
    }
    for (int i = 0; i < wave_text_count; i++)
        if (strlen(wave_texts[i]) >= size_t(max_wave_text_length)) return "text longer than its buffer";
    return nullptr;
}

// The pixels the bytes give, written straight into the 16-bit rows of
// `sheet`, row by row, with each grey made once a run: the fuzzer does this
// for every input, and fuzz/coverage_ignore.txt keeps its loops unhooked.
static void fill_sheet(Bitmap *sheet, const uint8_t *pixels, size_t count) {
    static uint16_t grey[256];
    static bool made = false;
    if (!made) {
        for (int v = 0; v < 256; v++) grey[v] = uint16_t(makecol(v, v, v));
        made = true;
    }
    const size_t w = size_t(sheet->w);
    for (int y = 0; y < sheet->h && count > 0; y++) {
        const size_t n = std::min(w, count);
        uint16_t *row = reinterpret_cast<uint16_t *>(sheet->line[y]);
        for (size_t x = 0; x < n; x++) row[x] = grey[pixels[x]];
        pixels += n, count -= n;
    }
}

const char *check_font_sheet(const uint8_t *data, size_t size) {
    open_display(640, 480);   // a 16-bit frame to draw into; kept once made
    if (size < 2) return nullptr;
    const int w = data[0] % 97, h = data[1] % 73;
    Bitmap *sheet = create_bitmap(w, h);   // 16 bits a pixel, all 0 (black)
    if (!sheet) return "no sheet bitmap";
    fill_sheet(sheet, data + 2, size - 2);
    Font *f = build_font(sheet);
    const char *problem = nullptr;
    int tallest = 0;
    for (int c = 0; c < 256 && !problem; c++) {
        Bitmap *g = f->glyph[c];
        if (!g) continue;
        // Column 0 and row 0 are border, and a taken glyph has a separator after it.
        if (c < 32 || g->w < 1 || g->h < 1 || g->w > w - 2 || g->h > h - 1)
            problem = "glyph outside the sheet";
        if (g->h > tallest) tallest = g->h;
    }
    if (!problem && f->line_height != tallest) problem = "line height is not the tallest glyph";
    if (!problem) {
        // Drawing every code, across the frame's edges, stays inside the frame.
        char all[256];
        for (int c = 1; c < 256; c++) all[c - 1] = char(c);
        all[255] = 0;
        draw_text(back_buffer, f, 600, 470, 255, 255, 255, 255, "%s", all);
        draw_text_centred(back_buffer, f, 5, -3, 255, 255, 255, 255, "%s", all);
    }
    for (Bitmap *&g : f->glyph) destroy_bitmap(g);
    delete f;
    destroy_bitmap(sheet);
    return problem;
}

const char *check_bmp(const uint8_t *data, size_t size) {
    // Straight from memory: reading a file is bmp::read_file's, the same for
    // every input, and a scratch file for each cost the fuzzer about as much
    // as the decoding.
    char palette[256 * 4];
    Bitmap *b = memory_bitmap::bmp_bitmap<headless::pixel_formats>(data, size, palette, headless::display_depth);
    // Refusing the input is a valid outcome; only a bitmap that was handed out is examined.
    if (!b) return nullptr;
    const char *problem = nullptr;
    if (b->w <= 0 || b->h <= 0 || !b->line) problem = "a bitmap without pixels";
    else if (getpixel(b, b->w - 1, b->h - 1) < 0) problem = "the last pixel is unreadable";
    destroy_bitmap(b);
    return problem;
}

// Every field read compared, without building text.
static bool same_fields(const Settings &a, const Settings &b) {
    // The tuples hold references, so entries are compared without copying their strings.
    auto entry = [](const SettingsEntry &e) { return std::tie(e.section, e.name, e.value); };
    if (std::tie(a.windowed, a.scale, a.smooth, a.frame_cap, a.music, a.effects, a.soft_flashes, a.speed,
                 a.invincible) != std::tie(b.windowed, b.scale, b.smooth, b.frame_cap, b.music, b.effects,
                                           b.soft_flashes, b.speed, b.invincible) ||
        !std::equal(std::begin(a.keys), std::end(a.keys), std::begin(b.keys)) || a.kept.size() != b.kept.size())
        return false;
    // The sizes were found equal above, so b.kept[i] exists. The order of the kept entries counts.
    for (size_t i = 0; i < a.kept.size(); i++)
        if (entry(a.kept[i]) != entry(b.kept[i])) return false;
    return true;
}

// The text is read three times (the bytes, the text written for them, the
// bytes with a change written in) and written twice, each from what was
// read before: the fuzzer does this for every input.
const char *check_settings(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    Settings s;
    std::string problem;
    parse_settings(text, &s, &problem);
    if (s.windowed < 0 || s.windowed > 1 || s.smooth < 0 || s.smooth > 1) return "a flag not 0 or 1";
    if (s.scale < 0 || s.scale > 64) return "a scale out of range";
    if (s.frame_cap < -1 || s.frame_cap > 1000) return "a frame cap out of range";
    if (s.music < 0 || s.music > 100 || s.effects < 0 || s.effects > 100) return "a volume out of range";
    const std::string written = settings_text(s);
    Settings back;
    if (!parse_settings(written, &back, &problem)) return "the written text does not read cleanly";
    if (!same_fields(back, s)) return "the written text reads back otherwise";
    // A change made in Options, written into the file's own lines, reads back
    // as made, whatever else the file holds. `back` is what the file holds
    // (just checked) and takes the change; `s` is what its text read as.
    back.music = back.music == 37 ? 38 : 37;
    const std::string updated = updated_settings_text(text, s, back);
    parse_settings(updated, &s, &problem);
    if (!same_fields(s, back)) return "a change written into the file reads back otherwise";
    return nullptr;
}

// The limit is counted for each difficulty, while the order by score runs through the whole table.
static const char *check_table(const ScoreTable &t) {
    std::map<std::string, int> per_difficulty;
    for (size_t i = 0; i < t.entries.size(); i++) {
        const ScoreEntry &e = t.entries[i];
        if (++per_difficulty[e.difficulty] > best_scores_kept) return "more than ten entries of a difficulty";
        if (e.name.empty() || sanitised_name(e.name) != e.name) return "a name the game would not write";
        if (e.score < 0 || e.level < 1 || e.level > highest_score_level || e.deaths < 0)
            return "a figure out of range";
        if (i > 0 && t.entries[i - 1].score < e.score) return "entries out of order";
    }
    return nullptr;
}

const char *check_scores(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ScoreTable t;
    std::string problem;
    int r = parse_scores(text, &t, &problem);
    // 1 means the table was read and 0 that it is damaged, which needs a reason; anything but 1
    // must leave it empty.
    if (r != 1 && !t.entries.empty()) return "a table kept from a file not understood";
    if (r == 0 && problem.empty()) return "damaged without a reason";
    if (const char *p = check_table(t)) return p;
    ScoreTable back;
    if (parse_scores(scores_text(t), &back, &problem) != 1) return "the written text does not read cleanly";
    if (scores_text(back) != scores_text(t)) return "the written text reads back otherwise";
    ScoreEntry e;
    // The raw bytes serve as a name, so insert_score has to make it fit. The score depends on the
    // first byte: 200 gives 200000. The table may already be full, and its rules must hold after
    // the insertion too.
    e.name = text.substr(0, 40);
    e.score = size > 0 ? int(data[0]) * 1000 : 0;
    e.level = 1;
    insert_score(&t, e);
    if (const char *p = check_table(t)) return p;
    return nullptr;
}
