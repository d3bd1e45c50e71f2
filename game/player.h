// The player's ship: arrow keys move it, Control fires volleys by weapon
// level, a shield soaks damage.
#pragma once

#include "game/object.h"

struct player_type : object_type {
    double vx = 0, vy = 0;
    double path_x = 0.05, path_y = 1.0;   // the path; the camera follows path_y
    double bob = 0;                       // drawn lead over the path, [-0.05, 0.05]
    double next_fire = 0;
    double next_exhaust = 0;
    int score = 0;
    int alive = 1;
    int max_health = 20;
    int weapon = 1;
    int max_weapon = 5;
    int volleys = 0;
    int deaths = 0;   // since the new game began, for the best scores
    double shield = 0;

    player_type();   // health 20, the start values above
    void update() override;
    void die(object_type *killer) override;
    void damage(object_type *attacker, double amount) override;
};

extern player_type *the_player;

// A new game's: a new ship with the start values, in no list yet (the level
// start puts it in world_list); the old one is taken out of its list and
// deleted.
void reset_player();
