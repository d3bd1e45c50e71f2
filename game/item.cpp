// STUB
#include "game/item.h"
void item_type::update() {}
void item_type::collide(object_type *) {}
void roll_item_drop(double, double) {}
