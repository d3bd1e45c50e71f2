// A fixture for entity tests: small solid sprites and logged samples in the
// resource globals, empty object lists, a living ship, and a frame clock
// that keeps `now` and the headless clock in step.
#pragma once

#include "game/object.h"
#include "headless/headless.h"

#include <gtest/gtest.h>
#include <string>

struct EntityTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // Advances the clock by one frame of `seconds` (also frame_time).
    void tick(double seconds);
    // Updates `obj` once per frame of `seconds` for `frames` frames; stops
    // early when it removed itself. Returns whether it is still there.
    bool run(object_type *obj, int frames, double seconds = 0.01);

    // Sound calls whose sample file name is `file`, optionally of one op.
    static int sounds(const std::string &file, const std::string &op = "play_sample");
    static const headless::SoundCall *last_sound(const std::string &file,
                                                 const std::string &op = "play_sample");
    // Objects of type T in a list.
    template <class T> static int count_in(const object_list &list) {
        int n = 0;
        for (int i = 0; i < list.count; i++)
            if (list.items[i] && dynamic_cast<T *>(list.items[i])) n++;
        return n;
    }
    template <class T> static T *first_in(const object_list &list) {
        for (int i = 0; i < list.count; i++)
            if (T *t = list.items[i] ? dynamic_cast<T *>(list.items[i]) : nullptr) return t;
        return nullptr;
    }
    static bool contains(const object_list &list, const object_type *obj);
};

// Empties a list, deleting everything in it but the ship.
void empty_list(object_list *list);
