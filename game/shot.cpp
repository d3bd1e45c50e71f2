// STUB
#include "game/shot.h"
void ion_fire::update() {}
void ion_fire::collide(object_type *) {}
