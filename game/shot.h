// ion_fire: every shot of every side. It collides as the solid 20 x 20
// `ion_box` and is seen only through its particles.
#pragma once

#include "game/object.h"

struct ion_fire : object_type {
    double vx = 0, vy = 0;
    double start_x = 0;
    double from_red = 0, to_red = 0;
    double from_green = 0, to_green = 0;
    double from_blue = 0, to_blue = 0;
    double size = 0;
    double trail_life = 0;   // 0: the body is one particle per frame
    double launched = 0;
    double shot_damage = 1.0;
    double last_trail = 0;
    int shot_kind = 0;
    Bitmap *image = nullptr;
    object_list *owner_list = nullptr;   // the side: the owner's list at launch

    void update() override;
    void collide(object_type *other) override;
};

// A shot of `owner` at (x, y) with the launch values every side shares:
// sprite ion_box, invisible, owner_list, start_x, launched = now. The caller
// sets velocity, kind, looks and damage, then adds it to projectile_list.
ion_fire *new_shot(object_type *owner, double x, double y);

// The shot's body: a particle in its colour at its progress (across the view
// for kinds below 100, over its first second for the rest), one per frame or,
// with a trail life, one every 0.015 s.
void shot_trail(ion_fire *shot);
