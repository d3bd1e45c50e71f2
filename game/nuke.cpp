// STUB
#include "game/nuke.h"
void nuke_type::update() {}
