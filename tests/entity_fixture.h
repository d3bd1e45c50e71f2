// The fixture of the entity tests (ship, shots, asteroids, items, messages,
// enemies, bosses): a new game (rand seeded with 1) on a fresh headless
// 640 x 480 frame, small solid sprites and logged samples in the resource
// globals, empty object lists with the new game's ship in world_list,
// level 4, and a frame clock that keeps `now` and the headless clock in
// step.
#pragma once

#include "game/object.h"
#include "game/player.h"
#include "headless/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

struct EntityTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // A fresh ship in world_list as `the_player`, at rest and without a
    // sprite (the lists are expected to be clear of ships).
    void new_ship();
    // Puts the ship (path and drawn position) at (x, y), solid as after an update.
    void place_ship(double x, double y);
    player_type *ship_ = nullptr;

    // Advances the clock by one frame of `seconds` (also frame_time).
    void tick(double seconds);
    // Updates `obj` once per frame of `seconds` for `frames` frames; stops
    // early when it removed itself. Returns whether it is still there.
    bool run(object_type *obj, int frames, double seconds = 0.01);

    // Logged calls of one op on the sample loaded from the file `file`.
    static std::vector<headless::SoundCall> plays_of(const std::string &file,
                                                     const std::string &op = "play_sample");
    static int sounds(const std::string &file, const std::string &op = "play_sample") {
        return int(plays_of(file, op).size());
    }
    static const headless::SoundCall *last_sound(const std::string &file,
                                                 const std::string &op = "play_sample");

    // The live objects of class T in a list, in slot order.
    template <class T> static std::vector<T *> objects_in(const object_list &list) {
        std::vector<T *> out;
        for (int i = 0; i < list.count; i++)
            if (T *t = list.items[i] ? dynamic_cast<T *>(list.items[i]) : nullptr) out.push_back(t);
        return out;
    }
    template <class T> static int count_in(const object_list &list) { return int(objects_in<T>(list).size()); }
    template <class T> static T *first_in(const object_list &list) {
        std::vector<T *> all = objects_in<T>(list);
        return all.empty() ? nullptr : all[0];
    }
    static int live_objects(const object_list &list) { return count_in<object_type>(list); }
    static bool contains(const object_list &list, const object_type *obj);
};

// Deletes every object of the five lists (the ship included) and empties them.
void clear_all_lists();
// Empties a list, deleting everything in it but the ship.
void empty_list(object_list *list);
