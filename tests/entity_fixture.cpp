#include "tests/entity_fixture.h"

#include "effects/particles.h"
#include "game/player.h"
#include "core/resources.h"
#include "game/shell.h"
#include "game/play.h"
#include "core/world.h"
#include "tests/game_fixture.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

Bitmap *solid(int w, int h) {
    Bitmap *b = create_bitmap(w, h);
    clear_bitmap(b);   // colour 0 is not the mask colour: every pixel collides
    return b;
}

struct resources {
    Bitmap *particle[8], *item[4], *boss[4], *enemy[19];
    Bitmap *ion, *laser, *beam;
    Sample *shot, *shot2, *item_snd, *explode, *explode2, *explode3, *wind, *wind_loop, *activate;
};

// Made once: particles may outlive a test and still point at the sprites.
const resources &test_resources() {
    static resources r;
    static bool made = false;
    if (made) return r;
    made = true;
    for (auto &b : r.particle) b = solid(4, 4);
    for (auto &b : r.item) b = solid(8, 8);
    for (auto &b : r.boss) b = solid(24, 24);
    for (auto &b : r.enemy) b = solid(12, 12);
    r.ion = solid(20, 20);
    r.laser = solid(4, 4);
    r.beam = solid(640, 38);
    char dir_template[] = "/tmp/entity-test-XXXXXX";
    std::string dir = mkdtemp(dir_template);
    auto sample = [&](const char *name) {
        std::string path = dir + "/" + name;
        fixture::write_sound(path);
        return load_wav(path.c_str());
    };
    r.shot = sample("shot.wav");
    r.shot2 = sample("shot2.wav");
    r.item_snd = sample("item.wav");
    r.explode = sample("explode.wav");
    r.explode2 = sample("explode2.wav");
    r.explode3 = sample("explode3.wav");
    // The two loads of wind.wav, told apart in the log by their file names.
    r.wind = sample("wind.wav");
    r.wind_loop = sample("wind_loop.wav");
    r.activate = sample("activate.wav");
    return r;
}

std::string base_name(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void empty_list(object_list *list) {
    for (int i = 0; i < list->count; i++) {
        object_type *o = list->items[i];
        list->items[i] = nullptr;
        if (o && o != the_player) delete o;
    }
    list->count = 0;
}

void EntityTest::SetUp() {
    headless::reset();
    open_display(640, 480);
    const resources &r = test_resources();
    for (int i = 0; i < 8; i++) bmp_particle[i] = r.particle[i];
    for (int i = 0; i < 4; i++) bmp_item[i] = r.item[i], bmp_boss[i] = r.boss[i];
    for (int i = 0; i < 19; i++) bmp_enemy[i] = r.enemy[i];
    ion_box = r.ion;
    laser_box = r.laser;
    beam_box = r.beam;
    snd_shot = r.shot;
    snd_shot2 = r.shot2;
    snd_item = r.item_snd;
    snd_explode = r.explode;
    snd_explode2 = r.explode2;
    snd_explode3 = r.explode3;
    snd_wind = r.wind;
    snd_wind_loop = r.wind_loop;
    snd_activate = r.activate;
    for (object_list *l : {&world_list, &hostile_list, &projectile_list, &message_list, &item_list})
        empty_list(l);
    for (Bitmap *b : bmp_particle) remove_particles_of(b);
    if (!the_player) the_player = new player_type();
    the_player->x = 0.2;
    the_player->y = 1.0;
    the_player->alive = 1;
    the_player->health = 20;
    the_player->shield = 0;
    the_player->score = 0;
    the_player->weapon = 1;
    the_player->sprite = solid(12, 12);
    add_object(&world_list, the_player);
    level_number = 1;
    level_end_time = 0;
    wind_stop_time = 0;
    camera_x = view_width * 0.5;
    camera_y = 0.5;
    headless::set_clock(10000);
    now = 10.0;
    frame_time = 0.01;
    srand(1);
}

void EntityTest::TearDown() {
    for (Bitmap *b : bmp_particle) remove_particles_of(b);
    for (object_list *l : {&world_list, &hostile_list, &projectile_list, &message_list, &item_list})
        empty_list(l);
    Bitmap *ship = the_player->sprite;
    the_player->sprite = nullptr;
    destroy_bitmap(ship);
}

void EntityTest::tick(double seconds) {
    int ms = int(std::lround(seconds * 1000));
    headless::advance(ms);
    now = headless::now_ms() / 1000.0;
    frame_time = seconds;
}

bool EntityTest::run(object_type *obj, int frames, double seconds) {
    object_list *list = obj->list;
    for (int f = 0; f < frames; f++) {
        tick(seconds);
        if (!contains(*list, obj)) return false;
        obj->update();
    }
    return contains(*list, obj);
}

int EntityTest::sounds(const std::string &file, const std::string &op) {
    int n = 0;
    for (const auto &c : headless::sound_log())
        if (c.op == op && base_name(c.name) == file) n++;
    return n;
}

const headless::SoundCall *EntityTest::last_sound(const std::string &file, const std::string &op) {
    const headless::SoundCall *found = nullptr;
    for (const auto &c : headless::sound_log())
        if (c.op == op && base_name(c.name) == file) found = &c;
    return found;
}

bool EntityTest::contains(const object_list &list, const object_type *obj) {
    for (int i = 0; i < list.count; i++)
        if (list.items[i] == obj) return true;
    return false;
}
