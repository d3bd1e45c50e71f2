// The ordinary enemy ship: seventeen kinds (1-5, 8-19), fourteen flight
// patterns, kind-specific weapons.
#pragma once

#include "game/object.h"

struct enemy_type : object_type {
    double vx = 0, vy = 0;
    double next_shot = 0;
    double base_y = 0, base_x = 0;
    double born = 0;
    int kind = 0;
    int score = 0;
    int pattern = 0;
    int toggle = 0;
    int pattern_state = 0;
    int contact_damage = 2;
    int armed = 1;
    double home_y = 0;

    void update() override;
    void collide(object_type *other) override;
    void die(object_type *killer) override;
};

// A new enemy of `kind` entering at height y with flight `pattern`, with the
// per-kind values; not yet in any list.
enemy_type *make_enemy(int kind, double y, int pattern);
