// STUB: replaced by the ship.
#include "game/player.h"
player_type *the_player = nullptr;
player_type::player_type() { health = 20.0; }
void player_type::update() {}
void player_type::die(object_type *) { alive = 0; }
void player_type::damage(object_type *, double amount) { health -= amount; if (health <= 0) die(nullptr); }
