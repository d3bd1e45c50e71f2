// Tumbling rocks that split: kind 6 large, kind 7 small.
#pragma once

#include "game/object.h"

struct asteroid_type : object_type {
    int kind = 6;
    int entering = 0;   // 1 for asteroids from the wave script, 0 for fragments
    int score = 10;
    double vx = 0, vy = 0;
    double spin = 0;    // turns per second; never within (-0.05, 0.05)

    void update() override;
    void collide(object_type *other) override;
    void die(object_type *killer) override;
};

// The wave spawner's asteroid group of `n` rocks for a record of `kind`.
void spawn_asteroid_group(int kind, int n);
