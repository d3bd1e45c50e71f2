// STUB
#include "game/boss.h"
boss1_type::boss1_type() {}
void boss1_type::draw() {}
void boss1_type::update() {}
void boss1_type::collide(object_type *) {}
void boss1_type::die(object_type *) {}
boss2_type::boss2_type() {}
void boss2_type::draw() {}
void boss2_type::update() {}
void boss2_type::collide(object_type *) {}
void boss2_type::die(object_type *) {}
void boss_laser::update() {}
void boss_laser::collide(object_type *) {}
void remove_beams_of(object_type *) {}
