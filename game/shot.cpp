// ion_fire: flies straight, trails particles, and hurts only the other side.
#include "game/shot.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"

ion_fire *new_shot(object_type *owner, double x, double y) {
    ion_fire *shot = new ion_fire();
    shot->owner = owner;
    shot->owner_list = owner ? owner->list : nullptr;
    shot->sprite = ion_box;
    shot->visible = 0;
    shot->x = x;
    shot->y = y;
    // The trail's colour progress divides by view_width - start_x.
    shot->start_x = x >= view_width ? view_width - 0.1 : x;
    shot->launched = now;
    return shot;
}

void ion_fire::update() {
    x += vx * frame_time;
    y += vy * frame_time;
    if (x < cull_left || y < cull_top || x > cull_right || y > cull_bottom) {
        remove_object(this);
        return;
    }
    shot_trail(this);
}

void ion_fire::collide(object_type *other) {
    if (!owner || other->list == owner_list) return;
    other->damage(owner, shot_damage);
    remove_object(this);
}
