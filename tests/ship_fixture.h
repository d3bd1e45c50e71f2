// Shared set-up of the ship, shot, asteroid, item and message tests: a
// headless 640 x 480 frame, small solid sprites in the resource globals,
// samples whose plays are logged, a fresh ship in world_list, empty lists.
#pragma once

#include "core/resources.h"
#include "core/world.h"
#include "game/object.h"
#include "game/player.h"
#include "game/shell.h"
#include "headless/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ship_tests {

// Colour 0 is solid in a 16-bit sprite (the mask colour is magenta).
inline Bitmap *solid_bitmap(int w, int h) {
    Bitmap *b = create_bitmap(w, h);
    clear_bitmap(b);
    return b;
}

// The headless binding accepts any file that starts with "RIFF".
inline Sample *logged_sample(const char *name) {
    std::string path = ::testing::TempDir() + "ship_tests_" + name;
    if (FILE *f = fopen(path.c_str(), "wb")) {
        fputs("RIFF", f);
        fclose(f);
    }
    return load_wav(path.c_str());
}

// Deletes every object of the five lists (the ship included) and empties them.
inline void clear_all_lists() {
    object_list *lists[] = {&world_list, &hostile_list, &projectile_list, &message_list, &item_list};
    for (object_list *list : lists) {
        for (int i = 0; i < list->capacity; i++) {
            delete list->items[i];
            list->items[i] = nullptr;
        }
        list->count = 0;
    }
}

inline int live_objects(const object_list &list) {
    int n = 0;
    for (int i = 0; i < list.count; i++) n += list.items[i] != nullptr;
    return n;
}

// The live objects of a list in slot order, as the given class.
template <class T> std::vector<T *> objects_in(const object_list &list) {
    std::vector<T *> out;
    for (int i = 0; i < list.count; i++)
        if (list.items[i]) out.push_back(static_cast<T *>(list.items[i]));
    return out;
}

// The logged plays of the sample loaded from `name`.
inline std::vector<headless::SoundCall> plays_of(const char *name) {
    std::vector<headless::SoundCall> out;
    std::string suffix = std::string("ship_tests_") + name;
    for (const auto &call : headless::sound_log()) {
        const std::string &n = call.name;
        if (call.op == "play_sample" && n.size() >= suffix.size() &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(call);
    }
    return out;
}

// Records the hits it takes and never dies by damage: a stand-in for an enemy.
struct probe_type : object_type {
    std::vector<object_type *> attackers;
    std::vector<double> amounts;
    int deaths = 0;
    void damage(object_type *attacker, double amount) override {
        attackers.push_back(attacker);
        amounts.push_back(amount);
    }
    void die(object_type *) override { deaths++; }
};

struct ShipFixture : ::testing::Test {
    void SetUp() override {
        headless::reset();
        open_display(640, 480);
        clear_all_lists();
        // Made once: particles may outlive a test and still point at them.
        static Bitmap *box = solid_bitmap(20, 20), *ship = solid_bitmap(32, 16),
                      *small = solid_bitmap(8, 8), *wide = solid_bitmap(16, 8),
                      *rock = solid_bitmap(24, 24);
        ion_box = box;
        bmp_ship = ship;
        bmp_particle[0] = small;
        bmp_particle[1] = small;   // particle2
        bmp_particle[4] = small;   // particle5
        bmp_particle[5] = wide;    // particle6: twice particle2's width
        bmp_particle[7] = small;
        bmp_particle5_flipped = small;
        bmp_enemy[5] = small;      // enemy6: small asteroid
        bmp_enemy[6] = rock;       // enemy7: large asteroid
        for (Bitmap *&item : bmp_item) item = small;
        static Sample *laser2 = logged_sample("laser2.wav"), *explode = logged_sample("explode.wav"),
                      *explode2 = logged_sample("explode2.wav"), *item = logged_sample("item.wav");
        snd_laser2 = laser2;
        snd_explode = explode;
        snd_explode2 = explode2;
        snd_item = item;
        now = 10.0;
        frame_time = 0.01;
        camera_x = view_width * 0.5;
        camera_y = 1.0;
        level_number = 4;
        new_ship();
    }
    void TearDown() override {
        clear_all_lists();
        the_player = nullptr;
        ion_box = nullptr;
        bmp_ship = nullptr;
        for (Bitmap *&b : bmp_particle) b = nullptr;
        bmp_particle5_flipped = nullptr;
        bmp_enemy[5] = bmp_enemy[6] = nullptr;
        for (Bitmap *&item : bmp_item) item = nullptr;
        snd_laser2 = snd_explode = snd_explode2 = snd_item = nullptr;
        level_number = 0;
    }
    // A fresh ship in world_list (the lists are expected to be clear of ships).
    void new_ship() {
        ship_ = new player_type();
        the_player = ship_;
        add_object(&world_list, ship_);
    }
    // Puts the ship (path and drawn position) at (x, y), solid as after an update.
    void place_ship(double x, double y) {
        ship_->sprite = bmp_ship;
        ship_->path_x = ship_->x = x;
        ship_->path_y = ship_->y = y;
    }
    player_type *ship_ = nullptr;
};

}  // namespace ship_tests
