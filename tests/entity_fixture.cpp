/*
 * Builds a small game world in which single objects can be updated and observed without real
 * graphics or sound files. SetUp starts a new game, points the resource globals at plain bitmaps
 * and named samples, and sets the virtual clock and the game's time to the same 10 seconds. Tests
 * then place the ship, step time with tick or run, and search the headless sound log by file name.
 * The object lists own what is put in them, so TearDown deletes objects through the lists and then
 * clears the pointers to the ship.
 */
#include "tests/entity_fixture.h"

#include "effects/particles.h"
#include "game/level.h"
#include "game/play.h"
#include "game/player.h"
#include "core/resources.h"
#include "shell/new_game.h"
#include "shell/shell.h"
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
    Bitmap *ship, *ion, *laser, *beam;
    Sample *laser_snd, *laser2, *shot, *shot2, *item_snd, *explode, *explode2, *explode3, *wind,
        *wind_loop, *activate;
};

// Made once: particles may outlive a test and still point at the sprites.
const resources &test_resources() {
    static resources r;
    static bool made = false;
    if (made) return r;
    made = true;
    for (auto &b : r.particle) b = solid(8, 8);
    r.particle[5] = solid(16, 8);   // particle6: twice particle2's width
    for (auto &b : r.item) b = solid(8, 8);
    for (auto &b : r.boss) b = solid(24, 24);
    for (auto &b : r.enemy) b = solid(12, 12);
    r.enemy[5] = solid(8, 8);     // enemy6: small asteroid
    r.enemy[6] = solid(24, 24);   // enemy7: large asteroid
    r.ship = solid(32, 16);
    r.ion = solid(20, 20);
    r.laser = solid(4, 4);
    r.beam = solid(640, 38);
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir_template[] = "/tmp/entity-test-XXXXXX";
    std::string dir = mkdtemp(dir_template);
    auto sample = [&](const char *name) {
        std::string path = dir + "/" + name;
        fixture::write_sound(path);
        return load_wav(path.c_str());
    };
    r.laser_snd = sample("laser.wav");
    r.laser2 = sample("laser2.wav");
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

// Points the resource globals at the test resources, or at nothing.
void set_resources(const resources *r) {
    // With a null argument each global becomes null, so the same function serves both set-up and
    // tear-down. Nothing is freed here; the bitmaps and samples stay with the static table.
    for (int i = 0; i < 8; i++) bmp_particle[i] = r ? r->particle[i] : nullptr;
    bmp_particle5_flipped = r ? r->particle[4] : nullptr;
    for (int i = 0; i < 4; i++) bmp_item[i] = r ? r->item[i] : nullptr;
    for (int i = 0; i < 4; i++) bmp_boss[i] = r ? r->boss[i] : nullptr;
    for (int i = 0; i < 19; i++) bmp_enemy[i] = r ? r->enemy[i] : nullptr;
    bmp_ship = r ? r->ship : nullptr;
    ion_box = r ? r->ion : nullptr;
    laser_box = r ? r->laser : nullptr;
    beam_box = r ? r->beam : nullptr;
    snd_laser = r ? r->laser_snd : nullptr;
    snd_laser2 = r ? r->laser2 : nullptr;
    snd_shot = r ? r->shot : nullptr;
    snd_shot2 = r ? r->shot2 : nullptr;
    snd_item = r ? r->item_snd : nullptr;
    snd_explode = r ? r->explode : nullptr;
    snd_explode2 = r ? r->explode2 : nullptr;
    snd_explode3 = r ? r->explode3 : nullptr;
    snd_wind = r ? r->wind : nullptr;
    snd_wind_loop = r ? r->wind_loop : nullptr;
    snd_activate = r ? r->activate : nullptr;
}

std::string base_name(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

object_list *const all_lists[] = {&world_list, &hostile_list, &projectile_list, &message_list, &item_list};

}  // namespace

void clear_all_lists() {
    for (object_list *list : all_lists) {
        // Runs to capacity rather than count, so objects left in slots beyond the count are
        // deleted too. The ship goes as well if it is in a list. An object must sit in one slot
        // only, or it would be deleted twice.
        for (int i = 0; i < list->capacity; i++) {
            delete list->items[i];
            list->items[i] = nullptr;
        }
        list->count = 0;
    }
}

void empty_list(object_list *list) {
    for (int i = 0; i < list->count; i++) {
        object_type *o = list->items[i];
        // The slot is cleared before the delete, so the list does not hold a dangling pointer
        // while the destructor runs. The ship is spared: it drops out of the list but stays alive.
        list->items[i] = nullptr;
        if (o && o != the_player) delete o;
    }
    list->count = 0;
}

void EntityTest::SetUp() {
    headless::reset();
    open_display(640, 480);
    new_game({});
    const resources &r = test_resources();
    set_resources(&r);
    // The new game has created the ship by now; taking the pointer before new_game would miss it.
    ship_ = the_player;
    add_object(&world_list, ship_);
    level_number = 4;
    camera_y = 1.0;
    headless::set_clock(10000);
    now = 10.0;
    frame_time = 0.01;
}

// The objects the test made are deleted, so that no pointer to the ship
// outlives it; the next test's new game puts back the rest.
void EntityTest::TearDown() {
    // This also deletes the ship, which is why both pointers to it are cleared right after.
    clear_all_lists();
    the_player = ship_ = nullptr;
    set_resources(nullptr);
}

void EntityTest::new_ship() {
    ship_ = new player_type();
    the_player = ship_;
    add_object(&world_list, ship_);
}

void EntityTest::place_ship(double x, double y) {
    ship_->sprite = bmp_ship;
    // Path and actual position are set together so that they agree from the first update.
    ship_->path_x = ship_->x = x;
    ship_->path_y = ship_->y = y;
}

void EntityTest::tick(double seconds) {
    // The clock counts whole milliseconds while frame_time keeps the exact value: 0.0004 s
    // advances the clock by 0 but still gives a frame of 0.0004.
    int ms = int(std::lround(seconds * 1000));
    headless::advance(ms);
    now = headless::now_ms() / 1000.0;
    frame_time = seconds;
}

bool EntityTest::run(object_type *obj, int frames, double seconds) {
    // The list is remembered up front because an update may delete the object, after which obj
    // must not be followed. Membership is tested before each update and once more after the last,
    // so false means that the object left its list.
    object_list *list = obj->list;
    for (int f = 0; f < frames; f++) {
        tick(seconds);
        if (!contains(*list, obj)) return false;
        obj->update();
    }
    return contains(*list, obj);
}

std::vector<headless::SoundCall> EntityTest::plays_of(const std::string &file, const std::string &op) {
    std::vector<headless::SoundCall> out;
    for (const auto &c : headless::sound_log())
        if (c.op == op && base_name(c.name) == file) out.push_back(c);
    return out;
}

// Later matches replace earlier ones, so the newest call wins, and null means there was none. The
// pointer leads into the log itself, so read it before the log is cleared.
const headless::SoundCall *EntityTest::last_sound(const std::string &file, const std::string &op) {
    const headless::SoundCall *found = nullptr;
    for (const auto &c : headless::sound_log())
        if (c.op == op && base_name(c.name) == file) found = &c;
    return found;
}

// Compares addresses without following obj, so it can be asked about an object that has already
// been deleted.
bool EntityTest::contains(const object_list &list, const object_type *obj) {
    for (int i = 0; i < list.count; i++)
        if (list.items[i] == obj) return true;
    return false;
}
