// STUB
#include "game/asteroid.h"
void asteroid_type::update() {}
void asteroid_type::collide(object_type *) {}
void asteroid_type::die(object_type *) {}
void spawn_asteroid_group(int, int) {}
