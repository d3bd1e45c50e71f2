// Loads every sound and picture once, in a fixed order: the first file that
// is missing decides the message the player sees.
#include "core/resources.h"

#include "core/world.h"
#include "render/data_dir.h"
#include "render/font.h"

#include <cstdio>

// These globals are the program's shared sounds and pictures. They start null, being static
// storage, and are filled by load_sounds and load_pictures, so code that uses them has to run
// after those loaders. load_pictures also makes the pictures that have no file, then hands the
// drawn ones to prepare_loaded_pictures as its last step.
Sample *snd_laser, *snd_laser2, *snd_shot, *snd_shot2, *snd_item, *snd_explode, *snd_explode2,
    *snd_explode3, *snd_wind, *snd_wind_loop, *snd_activate;

// The index is one less than the number in the file name: bmp_particle[6] is particle7.bmp.
Bitmap *bmp_particle[8];
Bitmap *bmp_particle5_flipped;
Bitmap *bmp_ship;
Bitmap *bmp_item[4];
Bitmap *bmp_boss[4];
// spawn_star picks index 1 and index 2 once in 30 stars each, and index 0 for the other 28.
Bitmap *bmp_star[3];
Bitmap *bmp_enemy[19];
Bitmap *bmp_menu;
Bitmap *bmp_menu_entry[6];
Bitmap *bmp_pause;
Bitmap *ion_box, *laser_box, *beam_box;

void load_sounds() {
    snd_laser = must_load_sample("laser.wav");
    snd_laser2 = must_load_sample("laser2.wav");
    snd_shot = must_load_sample("shot.wav");
    snd_shot2 = must_load_sample("shot2.wav");
    snd_item = must_load_sample("item.wav");
    snd_explode = must_load_sample("explode.wav");
    snd_explode2 = must_load_sample("explode2.wav");
    snd_explode3 = must_load_sample("explode3.wav");
    snd_wind = must_load_sample("wind.wav");
    // A second, independent sample: stopping the hum must not stop the bosses' beams.
    snd_wind_loop = must_load_sample("wind.wav");
    snd_activate = must_load_sample("activate.wav");
}

// Calls load_bmp directly, so it tests for null itself and reports the path that data_file built.
// The sheet is needed only until build_font returns.
void load_font() {
    char palette[256 * 4];
    std::string path = data_file("font.bmp");
    Bitmap *sheet = load_bmp(path.c_str(), palette);
    if (!sheet) fatal_error("Couldn't load font resource: %s", path.c_str());
    font = build_font(sheet);
    destroy_bitmap(sheet);
}

// The format must hold exactly one %d, and the finished name must fit in 63 characters:
// "enemy%d.bmp" with 19 gives enemy19.bmp.
static Bitmap *must_load_numbered(const char *format, int n) {
    char name[64];
    snprintf(name, sizeof name, format, n);
    return must_load_bitmap(name);
}

static Bitmap *cleared_bitmap(int w, int h) {
    Bitmap *b = must_create_bitmap(w, h);
    clear_bitmap(b);
    return b;
}

// Particles, shots, trails and stars are added whole; the rest are sprites.
// The collision boxes are never drawn.
static void prepare_loaded_pictures() {
    // Walks whole arrays, so every slot must be filled before this runs.
    for (Bitmap *b : bmp_particle) prepare_picture(b, DRAWN_WHOLE);
    prepare_picture(bmp_particle5_flipped, DRAWN_WHOLE);
    for (Bitmap *b : bmp_star) prepare_picture(b, DRAWN_WHOLE);
    prepare_picture(bmp_ship, DRAWN_AS_SPRITE);
    for (Bitmap *b : bmp_item) prepare_picture(b, DRAWN_AS_SPRITE);
    for (Bitmap *b : bmp_boss) prepare_picture(b, DRAWN_AS_SPRITE);
    for (Bitmap *b : bmp_enemy) prepare_picture(b, DRAWN_AS_SPRITE);
    prepare_picture(bmp_menu, DRAWN_AS_SPRITE);
    for (Bitmap *b : bmp_menu_entry) prepare_picture(b, DRAWN_AS_SPRITE);
    prepare_picture(bmp_pause, DRAWN_AS_SPRITE);
}

void load_pictures() {
    // The height is truncated: a 640 x 480 frame gives a box of 640 x 38, from 38.4.
    beam_box = cleared_bitmap(screen_width, int(screen_height * 0.08));
    bmp_particle[0] = must_load_bitmap("particle.bmp");
    for (int i = 1; i < 5; i++) bmp_particle[i] = must_load_numbered("particle%d.bmp", i + 1);

    Bitmap *p5 = bmp_particle[4];
    bmp_particle5_flipped = must_create_bitmap(p5->w, p5->h);
    // Mirrors top to bottom: in a picture 10 rows high, row 0 lands on row 9. The source is left
    // as it was, so both ways up stay available.
    for (int y = 0; y < p5->h; y++)
        for (int x = 0; x < p5->w; x++) putpixel(bmp_particle5_flipped, x, p5->h - 1 - y, getpixel(p5, x, y));

    bmp_particle[5] = must_load_bitmap("particle6.bmp");
    bmp_particle[6] = must_load_bitmap("particle7.bmp");
    // Takes its size from particle7.bmp, so it has to follow that load.
    laser_box = cleared_bitmap(bmp_particle[6]->w, bmp_particle[6]->h);
    bmp_particle[7] = must_load_bitmap("particle8.bmp");
    bmp_ship = must_load_bitmap("ship.bmp");
    for (int i = 0; i < 4; i++) bmp_item[i] = must_load_numbered("item%d.bmp", i + 1);
    for (int i = 0; i < 4; i++) bmp_boss[i] = must_load_numbered("boss%d.bmp", i + 1);
    bmp_star[0] = must_load_bitmap("star1.bmp");
    bmp_star[1] = must_load_bitmap("star3.bmp");
    bmp_star[2] = must_load_bitmap("star4.bmp");
    for (int i = 0; i < 19; i++) bmp_enemy[i] = must_load_numbered("enemy%d.bmp", i + 1);
    bmp_menu = must_load_bitmap("menu.bmp");
    for (int i = 0; i < 6; i++) bmp_menu_entry[i] = must_load_numbered("menu%d.bmp", i + 1);
    bmp_pause = must_load_bitmap("pause.bmp");
    ion_box = cleared_bitmap(20, 20);
    // Comes last because it reads the finished set, including the flipped copy whose pixels are
    // written above.
    prepare_loaded_pictures();
}
