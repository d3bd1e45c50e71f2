// Beams of the bosses and of enemy kind 17: they follow their owner, burn
// for `duration`, fade for 0.2 s and hurt everything but their owner.
#include "game/boss.h"

#include "core/world.h"
#include "effects/effects.h"

boss_laser *make_beam(object_type *owner, double power, double duration, double dx, double dy,
                      Bitmap *image, Bitmap *sprite) {
    boss_laser *beam = new boss_laser();
    beam->owner = owner;
    beam->power = power;
    beam->born = now;
    beam->duration = duration;
    beam->dx = dx;
    beam->dy = dy;
    beam->image = image;
    beam->sprite = sprite;
    beam->visible = 0;
    // In place at once: the collision passes may test it before its first update.
    beam->x = owner->x + dx;
    beam->y = owner->y + dy;
    add_object(&projectile_list, beam);
    return beam;
}

int remove_beams_of(object_type *owner) {
    int removed = 0;
    for (int i = 0; i < projectile_list.count; i++) {
        object_type *o = projectile_list.items[i];
        if (o && o->owner == owner && dynamic_cast<boss_laser *>(o)) {
            remove_object(o);
            removed++;
        }
    }
    return removed;
}

void boss_laser::update() {
    x = owner->x + dx;
    y = owner->y + dy;
    double alpha = 255;
    if (now > born + duration) {
        alpha = 255 - (now - born - duration) * 255 / 0.2;
        if (alpha < 0) {
            remove_object(this);
            return;
        }
    }
    laser_beam(x, y, alpha, image);
}

void boss_laser::collide(object_type *other) {
    if (other != owner) other->damage(this, power * frame_time);
}
