// STUB
#include "game/enemy.h"
void enemy_type::update() {}
void enemy_type::collide(object_type *) {}
void enemy_type::die(object_type *) {}
enemy_type *make_enemy(int kind, double y, int pattern) { auto *e = new enemy_type(); e->kind = kind; e->y = y; e->pattern = pattern; return e; }
