// The ordinary enemy ship: seventeen kinds (1-5, 8-19), fourteen flight
// patterns, kind-specific weapons.
#pragma once

#include "game/object.h"

struct ion_fire;

struct enemy_type : object_type {
    double vx = 0, vy = 0;
    double next_shot = 0;
    double base_y = 0, base_x = 0;
    double born = 0;
    int kind = 0;
    int score = 0;
    int pattern = 0;
    int toggle = 0;          // kind 9: which cooldown is next; kind 15: shot fired
    int pattern_state = 0;   // turned, or legs flown
    int contact_damage = 2;
    int armed = 1;
    double home_y = 0;

    void update() override;
    void collide(object_type *other) override;
    void die(object_type *killer) override;
};

// A new enemy of `kind` entering at height y with flight `pattern`, with the
// per-kind values; not yet in any list. Kinds without a table row (6, 7,
// 20-99) get no sprite, health 0, score 0 and no weapon.
enemy_type *make_enemy(int kind, double y, int pattern);

// Flight (enemy_path.cpp): the pattern's course changes for this frame, and
// kind 8's turn toward the ship and charge.
void steer_pattern(enemy_type *e);
void turn_and_charge(enemy_type *e);

// Weapons (enemy_fire.cpp): the kind's volley and its cooldown, and kind
// 15's single aimed shot.
void fire_volley(enemy_type *e);
void fire_single_shot(enemy_type *e);

// How a hostile shot looks and which kind it is; shared with the bosses.
struct shot_look {
    int kind;
    int from[3], to[3];    // colour over the first second of flight
    double size;
    double trail_life;
    Bitmap *image;
};

// A hostile shot of `owner` from (x, y) with velocity (vx, vy), put into
// projectile_list.
ion_fire *launch_hostile_shot(object_type *owner, double x, double y, double vx, double vy,
                              const shot_look &look);
// The same along direction `radians` at `speed`.
ion_fire *launch_aimed_shot(object_type *owner, double x, double y, double radians, double speed,
                            const shot_look &look);
