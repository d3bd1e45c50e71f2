// Background comets: drift left with the scroll, seen only by their tails.
#include "game/comet.h"

#include "core/world.h"
#include "effects/effects.h"

void comet_type::update() {
    x -= scroll_speed * 0.15 * frame_time;
    if (x < cull_left) {
        remove_object(this);
        return;
    }
    comet_trail(x, y, &last_tail);
}
