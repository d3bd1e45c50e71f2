// Pick-ups and script markers: checkpoint 100, health 102, text 103,
// weapon 104, shield 105, nuke 106; other kinds 101-199 are inert.
#pragma once

#include "game/object.h"

struct item_type : object_type {
    int kind = 0;
    double text_index = 0;
    double vx = 0, vy = 0;

    void update() override;
    void collide(object_type *other) override;
};

// The drop roll of a destroyed enemy or asteroid at (x, y).
void roll_item_drop(double x, double y);
