// Pick-ups and script markers, by their kinds in game/wave_format.h:
// checkpoint, health, text, weapon, shield, nuke; other kinds 101-199 are inert.
#pragma once

#include "game/object.h"

struct item_type : object_type {
    int kind = 0;
    double text_index = 0;
    double vx = 0, vy = 0;

    void update() override;
    void collide(object_type *other) override;
};

// The text a checkpoint (100) or text item (103) shows; null for other
// kinds and for a text index outside the level's text table.
const char *item_label(const item_type *item);

const double enemy_drop_chance = 0.02;
const double asteroid_drop_chance = 0.01;

// A pick-up (102, 104, 105 or 106) released at (x, y): its picture, a
// leftward drift with a random vertical speed, the new-item sound (for a
// weapon item only while the ship can still use it); put into item_list.
item_type *release_item(int kind, double x, double y);

// The drop roll of a destroyed enemy or asteroid at (x, y): four independent
// draws for health, weapon, shield and nuke items.
void roll_item_drop(double x, double y, double chance = enemy_drop_chance);
