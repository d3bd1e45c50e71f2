/*
 * Generates a small set of game data in a temporary directory and starts the headless game on it.
 * make_data_dir goes through the two name lists, writes a tiny file for each name, adds the font
 * sheet and the tunes, and returns the path that a test then hands to start_game. The pictures and
 * the font are drawn into bitmaps through the engine, while sounds and tunes are written as fixed
 * bytes. A new picture or sound that the start-up loads has to be added to its list here.
 */
#include "tests/game_fixture.h"

#include "core/resources.h"
#include "core/world.h"
#include "game/level.h"
#include "game/object.h"
#include "game/play.h"
#include "game/player.h"
#include "shell/shell.h"
#include "game/wave_script.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "render/engine.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fixture {

const std::vector<std::string> &all_sound_files() {
    static const std::vector<std::string> files = {
        "laser.wav", "laser2.wav", "shot.wav", "shot2.wav", "item.wav",
        "explode.wav", "explode2.wav", "explode3.wav", "wind.wav", "activate.wav"};
    return files;
}

const std::vector<std::string> &all_picture_files() {
    static std::vector<std::string> files;
    // The list is filled on the first call only; without this check every later call would append
    // all the names again.
    if (files.empty()) {
        files.push_back("particle.bmp");
        for (int i = 2; i <= 8; i++) files.push_back("particle" + std::to_string(i) + ".bmp");
        files.push_back("ship.bmp");
        for (int i = 1; i <= 4; i++) files.push_back("item" + std::to_string(i) + ".bmp");
        for (int i = 1; i <= 4; i++) files.push_back("boss" + std::to_string(i) + ".bmp");
        files.push_back("star1.bmp");
        files.push_back("star3.bmp");
        files.push_back("star4.bmp");
        for (int i = 1; i <= 19; i++) files.push_back("enemy" + std::to_string(i) + ".bmp");
        files.push_back("menu.bmp");
        for (int i = 1; i <= 6; i++) files.push_back("menu" + std::to_string(i) + ".bmp");
        files.push_back("pause.bmp");
    }
    return files;
}

void write_picture(const std::string &path, int w, int h) {
    Bitmap *b = create_bitmap_ex(24, w, h);
    // A solid disc on magenta: masked sprites and soft particles alike.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Measures from the pixel's centre in fractions of the picture, so the disc touches
            // all four sides at any size. At 12 x 12 a corner pixel has dx = dy = -0.458, which
            // sums to 0.42, over 0.25, and turns magenta.
            double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            putpixel(b, x, y, dx * dx + dy * dy < 0.25 ? 0x808080 : 0xFF00FF);
        }
    save_bmp(path.c_str(), b, nullptr);
    destroy_bitmap(b);
}

void write_sound(const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    static const unsigned char wav[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                          0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                                          'd', 'a', 't', 'a', 0, 0, 0, 0};
    // The header is the whole file; no samples follow it.
    fwrite(wav, 1, sizeof wav, f);
    fclose(f);
}

// A header-only MIDI file: enough for the headless binding, which only
// logs what is played.
void write_tune(const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    static const unsigned char mid[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    fwrite(mid, 1, sizeof mid, f);
    fclose(f);
}

// Glyphs of 5 x 8 pixels separated by magenta columns, in rows of 19; each
// glyph lights the rows of its code's set bits in column 2, so every
// character draws differently (code 32 is blank).
void write_font_sheet(const std::string &path) {
    const int per_row = 19, gw = 5, gh = 8;
    // Works out to 1 + 19 * 6 + 1 = 116 pixels wide, with the 95 codes rounded up to 5 rows, and 1
    // + 5 * 9 = 46 high.
    int w = 1 + per_row * (gw + 1) + 1, rows = (95 + per_row - 1) / per_row;
    int h = 1 + rows * (gh + 1);
    Bitmap *b = create_bitmap_ex(24, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) putpixel(b, x, y, 0xFF00FF);
    for (int code = 32; code < 127; code++) {
        // Code 65 has i = 33, so column 14 of row 1, with its corner at (85, 10). Its set bits 0
        // and 6 light those two rows of the glyph.
        int i = code - 32, gx = 1 + (i % per_row) * (gw + 1), gy = 1 + (i / per_row) * (gh + 1);
        for (int y = 0; y < gh; y++)
            for (int x = 0; x < gw; x++) putpixel(b, gx + x, gy + y, (code != 32 && x == 2 && (code >> y & 1)) ? 0xFFFFFF : 0);
    }
    save_bmp(path.c_str(), b, nullptr);
    destroy_bitmap(b);
}

std::string make_data_dir() {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array.
    char templ[] = "/tmp/shooter-test-XXXXXX";
    std::string dir = mkdtemp(templ);
    for (const auto &s : all_sound_files()) write_sound(dir + "/" + s);
    for (const auto &p : all_picture_files()) {
        int size = p == "menu.bmp" ? 64 : 12;
        write_picture(dir + "/" + p, size, size);
    }
    write_font_sheet(dir + "/font.bmp");
    for (int level = 0; level <= 9; level++) write_tune(dir + "/level" + std::to_string(level) + ".mid");
    write_tune(dir + "/credits.mid");
    return dir;
}

void start_game(const std::string &dir) {
    // A fresh binding (clock, keys, logs); the start-up's new game puts the
    // game's own state back.
    headless::reset();
    headless::start_game_in(dir);
    // Comes after the start-up because the script is read from the working directory for the
    // current level. The data set has no wave file, so this leaves an empty table whatever an
    // earlier test had loaded.
    load_wave_script();
}

}  // namespace fixture
