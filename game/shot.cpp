// ion_fire: flies straight, trails particles, and hurts only the other side.
#include "game/shot.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/particles.h"

ion_fire *new_shot(object_type *owner, double x, double y) {
    ion_fire *shot = new ion_fire();
    shot->owner = owner;
    // Copied now so that collide can tell the sides apart later without reading through owner,
    // which may be gone by then.
    shot->owner_list = owner ? owner->list : nullptr;
    shot->sprite = ion_box;
    // Hidden but still solid: overlaps looks at the sprite and ignores visible.
    shot->visible = 0;
    shot->x = x;
    shot->y = y;
    // The trail's colour progress divides by view_width - start_x.
    shot->start_x = x >= view_width ? view_width - 0.1 : x;
    shot->launched = now;
    return shot;
}

void shot_trail(ion_fire *shot) {
    double progress;
    if (shot->shot_kind < 100) {
        progress = (shot->x - shot->start_x) / (view_width - shot->start_x);
    } else {
        progress = now - shot->launched;
        if (progress < 0) progress = 0;
        if (progress > 1) progress = 1;
    }
    if (shot->trail_life != 0 && !(now > shot->last_trail + 0.015)) return;
    Bitmap *image = shot->image;
    if (image && image->w >= 1 && image->h >= 1 && shot->trail_life >= 0) {
        // Halfway from yellow (255, 255, 0) to red (255, 0, 0), green is 255 + 0.5 * (0 - 255) =
        // 127.5.
        double r = shot->from_red + progress * (shot->to_red - shot->from_red);
        double g = shot->from_green + progress * (shot->to_green - shot->from_green);
        double b = shot->from_blue + progress * (shot->to_blue - shot->from_blue);
        double s = image == bmp_particle[0] ? 0.75 * shot->size : shot->size;
        spawn_particle(shot->x, shot->y, 0, 0, 0, 0, r, g, b, 255, s, r, g, b, 0, s,
                       shot->trail_life, image);
    }
    shot->last_trail = now;
}

void ion_fire::update() {
    x += vx * frame_time;
    y += vy * frame_time;
    if (x < cull_left || y < cull_top || x > cull_right || y > cull_bottom) {
        // This deletes the shot, so the return must come before shot_trail reads it.
        remove_object(this);
        return;
    }
    shot_trail(this);
}

void ion_fire::collide(object_type *other) {
    // A shot passes through whatever is in its owner's launch list, and without an owner it hits
    // nothing.
    if (!owner || other->list == owner_list) return;
    other->damage(owner, shot_damage);
    // Comes last because it deletes the shot; the emptied slot keeps it from hitting a second
    // target.
    remove_object(this);
}
