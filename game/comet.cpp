// STUB
#include "game/comet.h"
void comet_type::update() {}
